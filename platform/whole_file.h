#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavrell {

using Bytes = std::vector<std::uint8_t>;

// A whole file read at once, or nothing when it cannot be read; `error` then says why.
[[nodiscard]] std::optional<Bytes> readWholeFile(const std::filesystem::path& path,
                                                 std::string* error = nullptr);
// Replaces a file's contents, creating the file (but not its folder); false when it cannot.
[[nodiscard]] bool writeWholeFile(const std::filesystem::path& path, const Bytes& bytes,
                                  std::string* error = nullptr);

} // namespace kavrell
