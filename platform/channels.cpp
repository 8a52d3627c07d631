#include "channels.h"

#include "charset.h"
#include "failure.h"
#include "paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kavrell {

namespace {

#ifdef _WIN32
int openFile(const char* path, int flags) {
    return _open(path, flags | _O_BINARY, 0666);
}
long long readAt(int fd, void* byte, long long offset) {
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : _read(fd, byte, 1);
}
long long writeAt(int fd, const void* byte, long long offset) {
    return _lseeki64(fd, offset, SEEK_SET) < 0 ? -1 : _write(fd, byte, 1);
}
void closeFile(int fd) {
    _close(fd);
}
#else
int openFile(const char* path, int flags) {
    return ::open(path, flags | O_CLOEXEC, 0666);
}
long long readAt(int fd, void* byte, long long offset) {
    return ::pread(fd, byte, 1, offset);
}
long long writeAt(int fd, const void* byte, long long offset) {
    return ::pwrite(fd, byte, 1, offset);
}
void closeFile(int fd) {
    ::close(fd);
}
#endif

std::string describe(int channel, const std::string& path) {
    return "channel " + std::to_string(channel) + " (\"" + path + "\")";
}

} // namespace

ChannelTable::~ChannelTable() {
    closeAll();
}

void ChannelTable::open(int channel, std::string_view path) {
    const std::string text(path);
    if (isOpen(channel))
        throw Failure("Cannot open \"" + text + "\": " + describe(channel, open_[channel].path) +
                      " is already open");
    const std::string resolved = resolvePath(path);
    int fd = -1;
    if (!resolved.empty()) {
        // A folder fails here too: it cannot be opened for writing.
        fd = openFile(resolved.c_str(), O_RDWR | O_CREAT);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = openFile(resolved.c_str(), O_RDONLY);
    }
    if (fd < 0)
        throw Failure("Cannot open \"" + text + "\" on channel " + std::to_string(channel) + ": " +
                      (resolved.empty() ? "the path is empty" : std::strerror(errno)));
    open_[channel] = OpenFile{fd, text, resolved};
    record({Access::Kind::Open, channel, 0, 0, resolved});
}

const ChannelTable::OpenFile& ChannelTable::file(int channel, long long offset) const {
    const auto found = open_.find(channel);
    if (found == open_.end())
        throw Failure("Channel " + std::to_string(channel) + " is not open");
    if (offset < 0)
        throw Failure("Offset " + std::to_string(offset) + " on " +
                      describe(channel, found->second.path) + " is below 0");
    return found->second;
}

std::uint8_t ChannelTable::readByte(int channel, long long offset) {
    return readByteIfAny(channel, offset).value_or(0);
}

std::optional<std::uint8_t> ChannelTable::readByteIfAny(int channel, long long offset) {
    const OpenFile& f = file(channel, offset);
    unsigned char byte = 0;
    const long long got = readAt(f.descriptor, &byte, offset);
    record({Access::Kind::Read, channel, offset, 0, {}});
    if (got < 0)
        throw Failure("Cannot read offset " + std::to_string(offset) + " of " +
                      describe(channel, f.path) + ": " + std::strerror(errno));
    if (got == 0)
        return std::nullopt;
    return byte;
}

void ChannelTable::writeByte(int channel, long long offset, std::uint8_t byte) {
    const OpenFile& f = file(channel, offset);
    record({Access::Kind::Write, channel, offset, byte, {}});
    if (writeAt(f.descriptor, &byte, offset) != 1)
        throw Failure("Cannot write offset " + std::to_string(offset) + " of " +
                      describe(channel, f.path) + ": " + std::strerror(errno));
}

void ChannelTable::writeInt16(int channel, long long offset, int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    writeByte(channel, offset, static_cast<std::uint8_t>(bits & 0xFF));
    writeByte(channel, offset + 1, static_cast<std::uint8_t>(bits >> 8));
}

void ChannelTable::writeText(int channel, long long offset, std::string_view text) {
    for (std::uint8_t byte : encodeText(text))
        writeByte(channel, offset++, byte);
}

std::map<int, std::string> ChannelTable::openFiles() const {
    std::map<int, std::string> files;
    for (const auto& [channel, f] : open_)
        files[channel] = f.resolved;
    return files;
}

void ChannelTable::close(int channel) {
    const auto found = open_.find(channel);
    if (found == open_.end())
        return;
    closeFile(found->second.descriptor);
    open_.erase(found);
    record({Access::Kind::Close, channel, 0, 0, {}});
}

void ChannelTable::closeAll() {
    for (const auto& [channel, f] : open_) {
        closeFile(f.descriptor);
        record({Access::Kind::Close, channel, 0, 0, {}});
    }
    open_.clear();
}

void ChannelTable::remove(std::string_view path) {
    std::error_code error;
    if (!std::filesystem::remove(resolvePath(path), error))
        throw Failure("Cannot delete \"" + std::string(path) +
                      "\": " + (error ? error.message() : "no such file"));
}

bool ChannelTable::exists(std::string_view path) {
    std::error_code error;
    return std::filesystem::is_regular_file(resolvePath(path), error);
}

} // namespace kavrell
