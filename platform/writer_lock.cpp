// SPDX-License-Identifier: GPL-3.0-or-later
#include "writer_lock.h"

#include "failure.h"
#include "file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace kavrell {

namespace {

// Yes: this descriptor now holds the lock. HeldByAnother: another descriptor holds it. Failed:
// neither, with errno giving the reason.
enum class Taken { Yes, HeldByAnother, Failed };

#ifdef _WIN32
// One byte at 1 TiB: no game file comes near it, and Windows locks a range past the end.
constexpr DWORD kLockOffsetHigh = 0x100;

OVERLAPPED lockRange() {
    OVERLAPPED range{};
    // With Offset left 0, an OffsetHigh of 0x100 puts the locked byte at 0x100 × 2^32 = 2^40,
    // which is 1 TiB.
    range.OffsetHigh = kLockOffsetHigh;
    return range;
}

Taken lock(int descriptor) {
    OVERLAPPED range = lockRange();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
        return Taken::Yes;
    const DWORD error = GetLastError();
    // Both codes count as another holder. Any other failure is given errno EACCES, so the caller's
    // strerror has a reason to show.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return Taken::HeldByAnother;
    errno = EACCES;
    return Taken::Failed;
}

void unlockAndClose(int descriptor) {
    OVERLAPPED range = lockRange();
    UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), 0, 1, 0, &range);
    fd::close(descriptor);
}
#else
Taken lock(int descriptor) {
    // LOCK_NB makes flock fail at once with EWOULDBLOCK instead of waiting while another
    // descriptor holds the lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return Taken::Yes;
    return errno == EWOULDBLOCK ? Taken::HeldByAnother : Taken::Failed;
}

void unlockAndClose(int descriptor) {
    fd::close(descriptor); // ends the hold
}
#endif

} // namespace

std::optional<WriterLock> WriterLock::tryTake(const std::filesystem::path& file,
                                              const std::string& what) {
    const int descriptor = fd::open(file, O_RDONLY);
    // A missing file yields a lock with descriptor -1, which release() never closes.
    if (descriptor < 0 && errno == ENOENT)
        return WriterLock(file, -1);
    if (descriptor < 0)
        throw Failure("Cannot lock " + what + " for writing: " + std::strerror(errno) + ".");
    // A pipe or device is refused before any attempt to lock it.
    if (const std::optional<std::string> reason = fd::whyNotAFile(descriptor)) {
        fd::close(descriptor);
        throw Failure("Cannot read " + what + ": " + *reason + ".");
    }
    switch (lock(descriptor)) {
    case Taken::Yes:
        return WriterLock(file, descriptor);
    case Taken::HeldByAnother:
        break;
    case Taken::Failed: {
        // errno is copied before unlockAndClose, whose close may change it.
        const std::string reason = std::strerror(errno);
        unlockAndClose(descriptor);
        throw Failure("Cannot lock " + what + " for writing: " + reason + ".");
    }
    }
    // Reached only on HeldByAnother: the descriptor is closed and the caller is told nothing was
    // taken.
    unlockAndClose(descriptor);
    return std::nullopt;
}

WriterLock::WriterLock(WriterLock&& other) noexcept
    : file_(std::move(other.file_)), descriptor_(other.descriptor_) {
    // other gives up its descriptor, so its destructor releases nothing.
    other.descriptor_ = -1;
}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    // The self check keeps a self-move from releasing the very lock it would keep. Otherwise the
    // lock held before is released first, then the other's descriptor is taken over.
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
