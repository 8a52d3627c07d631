// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#include "file_descriptor.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kavrell {

namespace fs = std::filesystem;

namespace {

void explain(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
}

std::string systemReason(int code) {
    return std::strerror(code);
}

constexpr const char* kShrank = "it became shorter while it was read";

std::string tooLarge(long long size) {
    return "it is " + std::to_string(size) +
           " bytes long, larger than any file of the game (at most " +
           std::to_string(kLargestFileRead) + " bytes)";
}

} // namespace

#ifndef _WIN32

namespace {

// Fills `into` with a file's bytes from `offset` on; false, with `error` saying why, when it
// cannot, as when the file ends before.
bool readFully(int descriptor, std::size_t offset, std::span<std::uint8_t> into,
               std::string* error) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(descriptor, into.data() + done, into.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            explain(error, systemReason(errno));
            return false;
        }
        if (got == 0) {
            explain(error, kShrank);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// A regular file open for reading, with its size. Opened without waiting, so that a pipe is
// seen for what it is before anything waits on it.
class OpenFile {
  public:
    OpenFile(const fs::path& path, std::string* error) {
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) {
            explain(error, systemReason(errno));
            return;
        }
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) {
            explain(error, systemReason(errno));
        } else if (const std::optional<std::string> reason = fd::whyNotAFile(descriptor_)) {
            explain(error, *reason);
        } else if (status.st_size > kLargestFileRead) {
            explain(error, tooLarge(status.st_size));
        } else {
            size_ = static_cast<std::size_t>(status.st_size);
            regular_ = true;
        }
    }
    ~OpenFile() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    [[nodiscard]] bool ready() const { return regular_; }
    [[nodiscard]] int descriptor() const { return descriptor_; }
    // The descriptor, which the caller closes from now on.
    [[nodiscard]] int release() { return std::exchange(descriptor_, -1); }
    [[nodiscard]] std::size_t size() const { return size_; }

    // Reads the whole file into `into`, which has room for size() bytes.
    bool readInto(std::uint8_t* into, std::string* error) const {
        return readFully(descriptor_, 0, std::span(into, size_), error);
    }

    std::optional<Bytes> readAll(std::string* error) const {
        Bytes bytes(size_);
        if (!readInto(bytes.data(), error))
            return std::nullopt;
        return bytes;
    }

  private:
    int descriptor_ = -1;
    std::size_t size_ = 0;
    bool regular_ = false;
};

std::FILE* openForWriting(const fs::path& path) {
    return std::fopen(path.c_str(), "wb");
}

} // namespace

std::optional<Bytes> readWholeFile(const fs::path& path, std::string* error) {
    const OpenFile file(path, error);
    if (!file.ready())
        return std::nullopt;
    return file.readAll(error);
}

std::optional<std::string> whyNotWritable(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return systemReason(errno);
    ::close(descriptor);
    return std::nullopt;
}

// Reads the file into memory of its own, taken from the heap: memory that an earlier file
// freed is then used again rather than taken afresh, which a process pays for a page at a time.
std::shared_ptr<const FileContents> FileContents::load(const fs::path& path, std::string* error,
                                                       bool ownCopy) {
    const OpenFile file(path, error);
    if (!file.ready())
        return nullptr;
    // The file itself is never mapped: one that another program shortens meanwhile would end
    // the process at its first missing page. Its bytes are always read into memory of their own.
    (void)ownCopy;
    std::shared_ptr<FileContents> contents(new FileContents());
    contents->held_ = std::make_unique_for_overwrite<std::uint8_t[]>(file.size());
    prepareMemory(contents->held_.get(), file.size());
    if (!file.readInto(contents->held_.get(), error))
        return nullptr;
    contents->bytes_ = ByteSpan(contents->held_.get(), file.size());
    return contents;
}

std::shared_ptr<const FileContents> FileContents::open(const fs::path& path, std::string* error) {
    return load(path, error, false);
}

std::shared_ptr<const FileContents> FileContents::copy(const fs::path& path, std::string* error) {
    return load(path, error, true);
}

FileContents::~FileContents() = default;

std::unique_ptr<FilePieces> FilePieces::open(const fs::path& path, std::string* error) {
    OpenFile file(path, error);
    if (!file.ready())
        return nullptr;
    std::unique_ptr<FilePieces> pieces(new FilePieces());
    pieces->size_ = file.size();
    pieces->descriptor_ = file.release();
    return pieces;
}

FilePieces::~FilePieces() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool FilePieces::readAt(std::size_t offset, std::span<std::uint8_t> into,
                        std::string* error) const {
    return readFully(descriptor_, offset, into, error);
}

void prepareMemory(void* start, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages only: the advice applies to every page it touches. A system without it says so,
    // and the pages are then made ready as they are written, as always.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) / page * page;
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)size;
#endif
}

#else // Windows

namespace {

// Why a path names something other than a regular file; nothing when it is one or when only
// opening it can tell.
std::optional<std::string> notAFile(const fs::path& path) {
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (code || !fs::exists(status) || fs::is_regular_file(status))
        return std::nullopt;
    if (fs::is_directory(status))
        return "it is a folder";
    return "it is not a regular file";
}

std::FILE* openForWriting(const fs::path& path) {
    return ::_wfopen(path.c_str(), L"wb");
}

} // namespace

std::optional<Bytes> readWholeFile(const fs::path& path, std::string* error) {
    if (const std::optional<std::string> reason = notAFile(path)) {
        explain(error, *reason);
        return std::nullopt;
    }
    std::FILE* in = ::_wfopen(path.c_str(), L"rb");
    if (!in) {
        explain(error, systemReason(errno));
        return std::nullopt;
    }
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    if (!code && size > static_cast<std::uintmax_t>(kLargestFileRead)) {
        std::fclose(in);
        explain(error, tooLarge(static_cast<long long>(size)));
        return std::nullopt;
    }
    Bytes bytes(code ? 0 : static_cast<std::size_t>(size));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    const int readError = std::ferror(in) ? errno : 0;
    std::fclose(in);
    if (got != bytes.size()) {
        explain(error, readError ? systemReason(readError) : kShrank);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> whyNotWritable(const fs::path& path) {
    if (const std::optional<std::string> reason = notAFile(path))
        return reason;
    const int descriptor = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (descriptor < 0)
        return systemReason(errno);
    ::_close(descriptor);
    return std::nullopt;
}

std::shared_ptr<const FileContents> FileContents::open(const fs::path& path, std::string* error) {
    std::optional<Bytes> read = readWholeFile(path, error);
    if (!read)
        return nullptr;
    std::shared_ptr<FileContents> contents(new FileContents());
    contents->read_ = std::move(*read);
    contents->bytes_ = contents->read_;
    return contents;
}

// Windows reads every file into memory of its own already.
std::shared_ptr<const FileContents> FileContents::copy(const fs::path& path, std::string* error) {
    return open(path, error);
}

FileContents::~FileContents() = default;

void prepareMemory(void*, std::size_t) {}

std::unique_ptr<FilePieces> FilePieces::open(const fs::path& path, std::string* error) {
    if (const std::optional<std::string> reason = notAFile(path)) {
        explain(error, *reason);
        return nullptr;
    }
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    if (code) {
        explain(error, code.message());
        return nullptr;
    }
    if (size > static_cast<std::uintmax_t>(kLargestFileRead)) {
        explain(error, tooLarge(static_cast<long long>(size)));
        return nullptr;
    }
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (!file) {
        explain(error, systemReason(errno));
        return nullptr;
    }
    std::unique_ptr<FilePieces> pieces(new FilePieces());
    pieces->size_ = static_cast<std::size_t>(size);
    pieces->file_ = file;
    return pieces;
}

FilePieces::~FilePieces() {
    if (file_)
        std::fclose(file_);
}

bool FilePieces::readAt(std::size_t offset, std::span<std::uint8_t> into,
                        std::string* error) const {
    if (::_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0) {
        explain(error, systemReason(errno));
        return false;
    }
    if (std::fread(into.data(), 1, into.size(), file_) == into.size())
        return true;
    explain(error, std::ferror(file_) ? systemReason(errno) : kShrank);
    return false;
}

#endif

bool writeWholeFile(const fs::path& path, ByteSpan bytes, std::string* error) {
    std::FILE* out = openForWriting(path);
    if (!out) {
        explain(error, systemReason(errno));
        return false;
    }
    errno = 0;
    // An empty file has no data to hand over: fwrite must not be given its null pointer.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (written && closed)
        return true;
    // A full disk shows at the write, or only when the last buffered bytes are flushed.
    const int code = !written && writeError != 0 ? writeError : errno;
    explain(error, code != 0 ? systemReason(code) : "the write failed");
    return false;
}

} // namespace kavrell
