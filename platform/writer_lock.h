// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavrell {

// The right to write into one game file, held by one writer at a time: kavrell-data from its
// read of the file to its last write, the editor for the length of a writing click. The
// system ends the hold when the holder ends, however it ends, so a killed writer never leaves
// the file locked.
//
// The lock is advisory: it keeps out the writers that ask for it (every writer of this
// program), not the game or other tools, which is why a writer also checks, under the lock,
// that the file still holds what it read. On POSIX it is flock() on the file itself; on
// Windows LockFileEx() on one byte far beyond the end of any game file, because a Windows lock
// on the file's own bytes would stop the reads and writes of every other handle, the editor's
// channels included.
class WriterLock {
  public:
    // Takes the lock without waiting: nothing when another writer holds it. A file that does
    // not exist has no writer to keep out; its lock holds nothing. Raises Failure, naming the
    // file as `what` says, when the file cannot be opened or locked for another reason.
    [[nodiscard]] static std::optional<WriterLock> tryTake(const std::filesystem::path& file,
                                                           const std::string& what);
    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

  private:
    WriterLock(std::filesystem::path file, int descriptor)
        : file_(std::move(file)), descriptor_(descriptor) {}
    void release();

    std::filesystem::path file_;
    int descriptor_ = -1; // -1: the file did not exist
};

} // namespace kavrell
