// SPDX-License-Identifier: GPL-3.0-or-later
#include "writable_file.h"

#include "failure.h"
#include "file_descriptor.h"
#include "write_faults.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kavrell {

namespace {

#ifdef O_NOFOLLOW
// Used only under CreateNew, alongside O_CREAT and O_EXCL, so that a symbolic link at the name is
// refused rather than followed.
constexpr int kDoNotFollowLinks = O_NOFOLLOW;
#else
constexpr int kDoNotFollowLinks = 0; // Windows: O_EXCL alone refuses whatever is at the name
#endif

// Large runs are read and written in pieces that every system takes in one call.
constexpr std::size_t kLargestCall = 1 << 20;

} // namespace

WritableFile::WritableFile(const std::filesystem::path& path, std::string what, Mode mode)
    : what_(std::move(what)) {
    // O_RDWR in every mode, because readAt and writeAt work through this one descriptor.
    int flags = O_RDWR;
    // New empties an existing file through O_TRUNC. Existing adds no O_CREAT, so a missing file
    // makes open fail and the constructor raise Failure.
    if (mode == Mode::New)
        flags |= O_CREAT | O_TRUNC;
    if (mode == Mode::CreateNew)
        flags |= O_CREAT | O_EXCL | kDoNotFollowLinks;
    descriptor_ = fd::open(path, flags);
    if (descriptor_ < 0)
        fail("open", std::strerror(errno));
    // The descriptor is closed before fail throws: a constructor that throws runs no destructor,
    // so nothing else would close it.
    if (const std::optional<std::string> reason = fd::whyNotAFile(descriptor_)) {
        close();
        fail("open", *reason);
    }
}

WritableFile::~WritableFile() {
    close();
}

// descriptor_ is set to -1 after closing, so a second close() or the destructor that follows
// closes nothing again.
void WritableFile::close() {
    if (descriptor_ >= 0)
        fd::close(descriptor_);
    descriptor_ = -1;
}

// With doing "write", what_ "the save file" and reason "No space left on device", the message
// reads "Cannot write the save file: No space left on device."
void WritableFile::fail(const std::string& doing, const std::string& reason) const {
    throw Failure("Cannot " + doing + " " + what_ + ": " + reason + ".");
}

long long WritableFile::size() const {
    const long long size = fd::size(descriptor_);
    if (size < 0)
        fail("read", std::strerror(errno));
    return size;
}

// Reads in calls of at most kLargestCall bytes and repeats after a short read. A read of 0 bytes
// is the file's end: the loop stops and the vector is cut to what was read. length is cast to
// size_t, so it must not be negative.
Bytes WritableFile::readAt(long long offset, long long length) const {
    Bytes bytes(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t count = std::min(bytes.size() - done, kLargestCall);
        const long long got = fd::readAt(descriptor_, bytes.data() + done, count,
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
        // Each step writes no more than the write fault allows. An answer of 0 is taken as a
        // failed write, carrying the errno that the fault set.
        const std::size_t count =
            bytesAllowedByWriteFault(std::min(bytes.size() - done, kLargestCall));
        const long long put =
            count == 0 ? -1 : fd::writeAt(descriptor_, bytes.data() + done, count, at);
        // A write that puts 0 bytes leaves errno unset, so it is reported as ENOSPC.
        if (put <= 0)
            fail("write", std::string(std::strerror(put == 0 ? ENOSPC : errno)) + " at byte " +
                              std::to_string(at));
        done += static_cast<std::size_t>(put);
    }
}

void WritableFile::resize(long long size) {
    if (fd::resize(descriptor_, size) != 0)
        fail("change the size of", std::strerror(errno));
}

void WritableFile::flush() {
    if (fd::flush(descriptor_) != 0)
        fail("flush", std::strerror(errno));
}

// At best: a folder that cannot be flushed leaves the entry to the system, which writes it
// soon; only a power cut in between could lose it.
void flushFolderOf(const std::filesystem::path& file) {
#ifndef _WIN32
    std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path; its folder is then the working directory.
    if (folder.empty())
        folder = ".";
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
#else
    (void)file;
#endif
}

} // namespace kavrell
