// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer_lock.h"

#include "failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kavrell {

namespace {

enum class Taken { Yes, HeldByAnother, Failed };

#ifdef _WIN32
// One byte at 1 TiB: no game file comes near it, and Windows locks a range past the end.
constexpr DWORD kLockOffsetHigh = 0x100;

int openForLock(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

OVERLAPPED lockRange() {
    OVERLAPPED range{};
    range.OffsetHigh = kLockOffsetHigh;
    return range;
}

Taken lock(int fd) {
    OVERLAPPED range = lockRange();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
        return Taken::Yes;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return Taken::HeldByAnother;
    errno = EACCES;
    return Taken::Failed;
}

void unlockAndClose(int fd) {
    OVERLAPPED range = lockRange();
    UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), 0, 1, 0, &range);
    _close(fd);
}
#else
int openForLock(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

Taken lock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Taken::Yes;
    return errno == EWOULDBLOCK ? Taken::HeldByAnother : Taken::Failed;
}

void unlockAndClose(int fd) {
    ::close(fd); // ends the hold
}
#endif

} // namespace

std::optional<WriterLock> WriterLock::tryTake(const std::filesystem::path& file,
                                              const std::string& what) {
    const int fd = openForLock(file);
    if (fd < 0 && errno == ENOENT)
        return WriterLock(file, -1);
    if (fd < 0)
        throw Failure("Cannot lock " + what + " for writing: " + std::strerror(errno) + ".");
    switch (lock(fd)) {
    case Taken::Yes:
        return WriterLock(file, fd);
    case Taken::HeldByAnother:
        break;
    case Taken::Failed: {
        const std::string reason = std::strerror(errno);
        unlockAndClose(fd);
        throw Failure("Cannot lock " + what + " for writing: " + reason + ".");
    }
    }
    unlockAndClose(fd);
    return std::nullopt;
}

WriterLock::WriterLock(WriterLock&& other) noexcept
    : file_(std::move(other.file_)), descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

WriterLock::~WriterLock() {
    release();
}

void WriterLock::release() {
    if (descriptor_ >= 0)
        unlockAndClose(descriptor_);
    descriptor_ = -1;
}

} // namespace kavrell
