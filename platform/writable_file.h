// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <filesystem>
#include <string>

namespace kavrell {

// A file open for the journaled writes: whole runs of bytes read and written at given places,
// the file shortened, and its bytes flushed to the disk. (The channels, by contrast, read and
// write one byte at a time and never shorten or flush a file.) Every byte written counts
// against an armed write fault. A failing operation raises Failure, naming the file as `what`
// says and the reason.
class WritableFile {
  public:
    enum class Mode {
        Existing,  // the file must exist; it is opened as it is
        New,       // the file is created, or emptied when it exists
        CreateNew, // the file is created; anything at its name, a link too, is refused
    };
    WritableFile(const std::filesystem::path& path, std::string what, Mode mode);
    ~WritableFile();
    WritableFile(const WritableFile&) = delete;
    WritableFile& operator=(const WritableFile&) = delete;

    [[nodiscard]] long long size() const;
    // The bytes from `offset` on, fewer (or none) where the file ends first.
    [[nodiscard]] Bytes readAt(long long offset, long long length) const;
    void writeAt(long long offset, ByteSpan bytes);
    void resize(long long size);
    // Returns once the file's bytes are on the disk, whoever wrote them.
    void flush();
    void close();

  private:
    [[noreturn]] void fail(const std::string& doing, const std::string& reason) const;

    int descriptor_ = -1;
    std::string what_;
};

// Puts a file's entry in its folder on the disk, after the file was made or removed: the
// system keeps a new name in memory for a while otherwise. Nothing on Windows, which does so
// by itself.
void flushFolderOf(const std::filesystem::path& file);

} // namespace kavrell
