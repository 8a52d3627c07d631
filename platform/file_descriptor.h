// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kavrell::fd {

// The system's own file operations on a file descriptor, the same on POSIX and Windows (where
// the C runtime's descriptors stand for them): what the channels and the journaled writes are
// built on. Each returns what the system returns, -1 with errno set on failure; the flags are
// those of open() (O_RDWR, O_CREAT, ...). Descriptors are not inherited by child processes.

// Opened without waiting: a pipe (FIFO) or a device at a path typed by the user opens at once,
// and whyNotAFile() then refuses it, rather than the open waiting for a writer for ever.
[[nodiscard]] int open(const std::filesystem::path& path, int flags);
// As open(), for a descriptor used only through readAt(), writeAt(), size(), whyNotAFile() and
// close(), as the channels use theirs. On Windows its handle keeps no file position: a read or
// write at an offset is then one system call under Wine too, where a handle with a position
// costs a second one to move it after every byte.
[[nodiscard]] int openForOffsets(const std::filesystem::path& path, int flags);
// Why what the descriptor names is not a regular file ("it is a pipe (FIFO), not a file"), in the
// words every command and the editor use; nothing when it is one.
[[nodiscard]] std::optional<std::string> whyNotAFile(int fd);
void close(int fd);
// At most `count` bytes at `offset`: how many were read, 0 at the end, -1 on failure.
[[nodiscard]] long long readAt(int fd, void* into, std::size_t count, long long offset);
[[nodiscard]] long long writeAt(int fd, const void* from, std::size_t count, long long offset);
[[nodiscard]] long long size(int fd);
[[nodiscard]] int resize(int fd, long long size);
// Returns once the file's bytes are on the disk.
[[nodiscard]] int flush(int fd);

} // namespace kavrell::fd
