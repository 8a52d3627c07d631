// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavrell {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The largest file read whole: far beyond every file of the game (the equipment file with all
// its units, the executable), yet small enough to hold in memory. A larger one is refused with
// a reason before any memory is taken for it.
constexpr long long kLargestFileRead = 256LL << 20;

// Only regular files are read: a pipe, a device or a socket is refused with a reason instead of
// read (a pipe without a writer would keep the reader waiting for ever), and none of them is
// opened in a way that waits.

// A whole file read at once, or nothing when it cannot be read; `error` then says why.
[[nodiscard]] std::optional<Bytes> readWholeFile(const std::filesystem::path& path,
                                                 std::string* error = nullptr);
// Replaces a file's contents, creating the file (but not its folder); false when it cannot, and
// `error` then gives the system's own reason ("No space left on device").
[[nodiscard]] bool writeWholeFile(const std::filesystem::path& path, ByteSpan bytes,
                                  std::string* error = nullptr);

// Why an existing file cannot be opened for writing, or nothing when it can. The file is
// neither created nor changed.
[[nodiscard]] std::optional<std::string> whyNotWritable(const std::filesystem::path& path);

// Makes the pages of fresh memory ready in one step, where the system allows, rather than a
// page fault at a time as it is first written: a copy of a large file is hundreds of pages, and
// a page fault costs about as much as reading a page of a file. Changes no byte.
void prepareMemory(void* start, std::size_t size);

// A file read a piece at a time into memory the reader holds, as a comparison of two large
// files goes through them: no memory is taken for the whole file. The same files as
// FileContents reads are refused, with the same reasons.
class FilePieces {
  public:
    // Nothing when the file cannot be read; `error` then says why.
    [[nodiscard]] static std::unique_ptr<FilePieces> open(const std::filesystem::path& path,
                                                          std::string* error = nullptr);
    ~FilePieces();
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    // The file's size when it was opened.
    [[nodiscard]] std::size_t size() const { return size_; }
    // Fills `into` with the bytes from `offset` on; false, with `error` saying why, when it
    // cannot, as when the file became shorter meanwhile.
    [[nodiscard]] bool readAt(std::size_t offset, std::span<std::uint8_t> into,
                              std::string* error = nullptr) const;

  private:
    FilePieces() = default;

    std::size_t size_ = 0;
#ifdef _WIN32
    std::FILE* file_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

// A whole file held for reading only, read into memory of its own: a file that another program
// shortens meanwhile is then refused with a reason, never a crash.
class FileContents {
  public:
    // Nothing when the file cannot be read; `error` then says why.
    [[nodiscard]] static std::shared_ptr<const FileContents> open(const std::filesystem::path& path,
                                                                  std::string* error = nullptr);
    // The same, but read into memory of its own, which later changes of the file do not reach:
    // what a writer compares with the file before it writes. Where the system allows, that
    // memory is made ready at once rather than a page fault at a time as the read fills it.
    [[nodiscard]] static std::shared_ptr<const FileContents> copy(const std::filesystem::path& path,
                                                                  std::string* error = nullptr);
    ~FileContents();
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    [[nodiscard]] ByteSpan bytes() const { return bytes_; }

  private:
    FileContents() = default;
    [[nodiscard]] static std::shared_ptr<const FileContents> load(const std::filesystem::path& path,
                                                                  std::string* error, bool ownCopy);

    ByteSpan bytes_;
    std::unique_ptr<std::uint8_t[]> held_;
    Bytes read_;
};

} // namespace kavrell
