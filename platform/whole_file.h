// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavrell {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// A whole file read at once, or nothing when it cannot be read; `error` then says why.
[[nodiscard]] std::optional<Bytes> readWholeFile(const std::filesystem::path& path,
                                                 std::string* error = nullptr);
// Replaces a file's contents, creating the file (but not its folder); false when it cannot.
[[nodiscard]] bool writeWholeFile(const std::filesystem::path& path, const Bytes& bytes,
                                  std::string* error = nullptr);

// A whole file held for reading only: mapped into memory where the system allows, which spares
// the copy and the page faults of reading a large file into a buffer; read otherwise.
class FileContents {
  public:
    // Nothing when the file cannot be read; `error` then says why.
    [[nodiscard]] static std::shared_ptr<const FileContents> open(const std::filesystem::path& path,
                                                                  std::string* error = nullptr);
    ~FileContents();
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    [[nodiscard]] ByteSpan bytes() const { return bytes_; }

  private:
    FileContents() = default;

    ByteSpan bytes_;
    void* mapped_ = nullptr;
    Bytes read_;
};

} // namespace kavrell
