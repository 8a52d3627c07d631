// SPDX-License-Identifier: GPL-3.0-or-later
#include "writable_file.h"

#include "failure.h"
#include "write_faults.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavrell {

namespace {

#ifdef _WIN32
int openFile(const std::filesystem::path& path, int flags) {
    return _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
long long sizeOf(int fd) {
    return _filelengthi64(fd);
}
long long readAt(int fd, void* into, std::size_t count, long long offset) {
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : _read(fd, into, static_cast<unsigned>(count));
}
long long writeAt(int fd, const void* from, std::size_t count, long long offset) {
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1
                                               : _write(fd, from, static_cast<unsigned>(count));
}
int resizeFile(int fd, long long size) {
    return _chsize_s(fd, size) == 0 ? 0 : -1;
}
int flushFile(int fd) {
    return _commit(fd);
}
void closeFile(int fd) {
    _close(fd);
}
#else
int openFile(const std::filesystem::path& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}
long long sizeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}
long long readAt(int fd, void* into, std::size_t count, long long offset) {
    return ::pread(fd, into, count, offset);
}
long long writeAt(int fd, const void* from, std::size_t count, long long offset) {
    return ::pwrite(fd, from, count, offset);
}
int resizeFile(int fd, long long size) {
    return ::ftruncate(fd, size);
}
int flushFile(int fd) {
    return ::fsync(fd);
}
void closeFile(int fd) {
    ::close(fd);
}
#endif

// Large runs are read and written in pieces that every system takes in one call.
constexpr std::size_t kLargestCall = 1 << 20;

} // namespace

WritableFile::WritableFile(const std::filesystem::path& path, std::string what, Mode mode)
    : what_(std::move(what)) {
    const int flags = mode == Mode::New ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    descriptor_ = openFile(path, flags);
    if (descriptor_ < 0)
        fail("open", std::strerror(errno));
}

WritableFile::~WritableFile() {
    close();
}

void WritableFile::close() {
    if (descriptor_ >= 0)
        closeFile(descriptor_);
    descriptor_ = -1;
}

void WritableFile::fail(const std::string& doing, const std::string& reason) const {
    throw Failure("Cannot " + doing + " " + what_ + ": " + reason + ".");
}

long long WritableFile::size() const {
    const long long size = sizeOf(descriptor_);
    if (size < 0)
        fail("read", std::strerror(errno));
    return size;
}

Bytes WritableFile::readAt(long long offset, long long length) const {
    Bytes bytes(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t count = std::min(bytes.size() - done, kLargestCall);
        const long long got = kavrell::readAt(descriptor_, bytes.data() + done, count,
                                              offset + static_cast<long long>(done));
        if (got < 0)
            fail("read", std::string(std::strerror(errno)) + " at byte " +
                             std::to_string(offset + static_cast<long long>(done)));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

void WritableFile::writeAt(long long offset, ByteSpan bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long at = offset + static_cast<long long>(done);
        const std::size_t count =
            bytesAllowedByWriteFault(std::min(bytes.size() - done, kLargestCall));
        const long long put =
            count == 0 ? -1 : kavrell::writeAt(descriptor_, bytes.data() + done, count, at);
        if (put <= 0)
            fail("write", std::string(std::strerror(put == 0 ? ENOSPC : errno)) + " at byte " +
                              std::to_string(at));
        done += static_cast<std::size_t>(put);
    }
}

void WritableFile::resize(long long size) {
    if (resizeFile(descriptor_, size) != 0)
        fail("change the size of", std::strerror(errno));
}

void WritableFile::flush() {
    if (flushFile(descriptor_) != 0)
        fail("flush", std::strerror(errno));
}

// At best: a folder that cannot be flushed leaves the entry to the system, which writes it
// soon; only a power cut in between could lose it.
void flushFolderOf(const std::filesystem::path& file) {
#ifndef _WIN32
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)file;
#endif
}

} // namespace kavrell
