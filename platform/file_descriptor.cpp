// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_descriptor.h"

#include <cerrno>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <winternl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavrell::fd {

namespace {

std::optional<std::string> notAFile(bool directory, bool regular, bool pipe) {
    if (regular)
        return std::nullopt;
    if (directory)
        return "it is a folder";
    if (pipe)
        return "it is a pipe (FIFO), not a file";
    return "it is not a regular file";
}

#ifdef _WIN32
// The system's own read and write at an offset, one call each, as pread and pwrite are
// elsewhere. The C runtime's seek and read are two calls, each a switch into Wine's Unix side
// under Wine: a single-byte read there took 4.4 microseconds of processor time that way, 3.5
// this way (pread on Linux: 1.8). Looked up by name: the headers for programs declare neither.
// ReadFile with an OVERLAPPED offset is one call too, but under Wine it took 20 times as long.
using AtOffset = LONG(NTAPI*)(HANDLE file, HANDLE event, PIO_APC_ROUTINE routine, void* context,
                              IO_STATUS_BLOCK* status, void* bytes, ULONG count,
                              LARGE_INTEGER* offset, ULONG* key);
using AboutFile = LONG(NTAPI*)(HANDLE file, IO_STATUS_BLOCK* status, void* information,
                               ULONG length, int informationClass);
struct SystemCalls {
    AtOffset read;
    AtOffset write;
    AboutFile about;
};
const SystemCalls kSystem = [] {
    HMODULE system = GetModuleHandleW(L"ntdll.dll");
    const auto find = [system](const char* name) {
        return system ? reinterpret_cast<void*>(GetProcAddress(system, name)) : nullptr;
    };
    return SystemCalls{reinterpret_cast<AtOffset>(find("NtReadFile")),
                       reinterpret_cast<AtOffset>(find("NtWriteFile")),
                       reinterpret_cast<AboutFile>(find("NtQueryInformationFile"))};
}();

constexpr LONG kSuccess = 0;
constexpr LONG kPending = 0x103;
constexpr LONG kEndOfFile = static_cast<LONG>(0xC0000011);

// How many bytes the call moved, or nothing when it failed or is missing: then the C runtime's
// seek and read or write are tried instead, which also say why in errno.
std::optional<long long> atOffset(AtOffset call, int fd, void* bytes, std::size_t count,
                                  long long offset) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (!call || file == INVALID_HANDLE_VALUE || offset < 0 || count > MAXDWORD)
        return std::nullopt;
    IO_STATUS_BLOCK status{};
    status.Status = kPending;
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    LONG result = call(file, nullptr, nullptr, nullptr, &status, bytes, static_cast<ULONG>(count),
                       &at, nullptr);
    // A handle without a file position (openForOffsets) may finish the call later; Wine has
    // always finished it on return, with the outcome in the status block.
    if (result == kPending) {
        const volatile LONG& outcome = status.Status;
        if (outcome == kPending)
            WaitForSingleObject(file, INFINITE);
        result = outcome;
    }
    if (result == kEndOfFile)
        return 0;
    if (result != kSuccess)
        return std::nullopt;
    return static_cast<long long>(status.Information);
}

// Whether the handle keeps a file position, as those of the C runtime's open do: its mode
// (FileModeInformation) says whether its calls finish before they return.
bool keepsAPosition(HANDLE file) {
    constexpr int kModeInformation = 16;
    constexpr ULONG kSynchronous = 0x10 | 0x20; // FILE_SYNCHRONOUS_IO_ALERT and _NONALERT
    IO_STATUS_BLOCK status{};
    ULONG mode = 0;
    return !kSystem.about ||
           kSystem.about(file, &status, &mode, sizeof mode, kModeInformation) != kSuccess ||
           (mode & kSynchronous) != 0;
}

// A read or write that failed, done again through the C runtime's seek and read or write, so
// that errno says why as it always did: on the descriptor itself when its handle keeps a
// position, else on a handle of the same file that keeps one, opened for it.
template <typename Transfer>
long long throughTheRuntime(int fd, long long offset, DWORD access, Transfer transfer) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE || keepsAPosition(file))
        return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : transfer(fd);
    HANDLE positioned = ReOpenFile(file, access, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    const int other = positioned == INVALID_HANDLE_VALUE
                          ? -1
                          : _open_osfhandle(reinterpret_cast<intptr_t>(positioned), _O_BINARY);
    if (other < 0) {
        if (positioned != INVALID_HANDLE_VALUE)
            CloseHandle(positioned);
        errno = EIO;
        return -1;
    }
    const long long moved = _lseeki64(other, offset, SEEK_SET) < 0 ? -1 : transfer(other);
    const int reason = errno;
    _close(other);
    errno = reason;
    return moved;
}
#endif

} // namespace

#ifdef _WIN32
int open(const std::filesystem::path& path, int flags) {
    const int fd = _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    // Windows refuses to open a folder as "Permission denied", which would also send it down
    // the read-only path: name it for what it is, as elsewhere.
    if (fd < 0 && errno == EACCES) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            errno = EISDIR;
    }
    return fd;
}
// The C runtime's open asks for the same access, sharing and creation; without its file position.
int openForOffsets(const std::filesystem::path& path, int flags) {
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    if ((flags & ~(access | O_CREAT)) != 0 || access == O_WRONLY)
        return open(path, flags);
    HANDLE file =
        CreateFileW(path.c_str(), access == O_RDWR ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    (flags & O_CREAT) != 0 ? OPEN_ALWAYS : OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    // Whatever stops it, the C runtime's open meets it too and says why in errno.
    if (file == INVALID_HANDLE_VALUE)
        return open(path, flags);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file),
                                   _O_BINARY | (access == O_RDONLY ? _O_RDONLY : 0));
    if (fd < 0) {
        CloseHandle(file);
        return open(path, flags);
    }
    return fd;
}
void close(int fd) {
    _close(fd);
}
std::optional<std::string> whyNotAFile(int fd) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0)
        return std::nullopt;
    return notAFile((status.st_mode & _S_IFMT) == _S_IFDIR, (status.st_mode & _S_IFMT) == _S_IFREG,
                    (status.st_mode & _S_IFMT) == _S_IFIFO);
}
long long readAt(int fd, void* into, std::size_t count, long long offset) {
    if (const std::optional<long long> got = atOffset(kSystem.read, fd, into, count, offset))
        return *got;
    return throughTheRuntime(fd, offset, GENERIC_READ,
                             [&](int on) { return _read(on, into, static_cast<unsigned>(count)); });
}
long long writeAt(int fd, const void* from, std::size_t count, long long offset) {
    if (const std::optional<long long> put =
            atOffset(kSystem.write, fd, const_cast<void*>(from), count, offset))
        return *put;
    return throughTheRuntime(fd, offset, GENERIC_READ | GENERIC_WRITE, [&](int on) {
        return _write(on, from, static_cast<unsigned>(count));
    });
}
long long size(int fd) {
    return _filelengthi64(fd);
}
int resize(int fd, long long size) {
    return _chsize_s(fd, size) == 0 ? 0 : -1;
}
int flush(int fd) {
    return _commit(fd);
}
#else
int open(const std::filesystem::path& path, int flags) {
    return ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}
int openForOffsets(const std::filesystem::path& path, int flags) {
    return open(path, flags);
}
void close(int fd) {
    ::close(fd);
}
std::optional<std::string> whyNotAFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    if (S_ISSOCK(status.st_mode))
        return "it is a socket, not a file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "it is a device, not a file";
    return notAFile(S_ISDIR(status.st_mode), S_ISREG(status.st_mode), S_ISFIFO(status.st_mode));
}
long long readAt(int fd, void* into, std::size_t count, long long offset) {
    return ::pread(fd, into, count, offset);
}
long long writeAt(int fd, const void* from, std::size_t count, long long offset) {
    return ::pwrite(fd, from, count, offset);
}
long long size(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) < 0 ? -1 : static_cast<long long>(status.st_size);
}
int resize(int fd, long long size) {
    return ::ftruncate(fd, size);
}
int flush(int fd) {
    return ::fsync(fd);
}
#endif

} // namespace kavrell::fd
