// SPDX-License-Identifier: GPL-3.0-or-later
#include "channels.h"

#include "charset.h"
#include "failure.h"
#include "file_descriptor.h"
#include "paths.h"
#include "write_faults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

namespace kavrell {

namespace {

// The whole path of a resolved path, from the root, as UTF-8.
std::string absoluteText(const std::string& resolved) {
    // On any error from absolute() the resolved path is given back unchanged, so a file name can
    // still be shown.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(systemPath(resolved), error);
    if (error)
        return resolved;
    // u8string holds char8_t, so its bytes are copied into a std::string, which keeps them as
    // UTF-8.
    const std::u8string text = whole.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void fail(std::string_view doing, const std::string& file, const std::string& reason) {
    throw Failure("Cannot " + std::string(doing) + " " + file + ": " + reason + ".");
}

} // namespace

std::string ChannelTable::FileName::described() const {
    return describeFile(what, path, resolved);
}

ChannelTable::~ChannelTable() {
    closeAll();
}

// A missing file is created here (O_CREAT); openExisting passes no flag, so a missing file fails
// instead.
void ChannelTable::open(int channel, std::string_view path, std::string_view what) {
    openOn(channel, path, what, O_CREAT);
}

void ChannelTable::openExisting(int channel, std::string_view path, std::string_view what) {
    openOn(channel, path, what, 0);
}

void ChannelTable::openOn(int channel, std::string_view path, std::string_view what, int create) {
    const std::string text(path);
    const std::string resolved = resolvePath(path);
    const std::string file = describeFile(what, text, resolved);
    // A channel in use is refused, naming the file that holds it, so its descriptor is never
    // replaced and lost.
    if (const auto found = open_.find(channel); found != open_.end()) {
        const FileName& other = found->second.name;
        fail("open", file, other.described() + " is still open");
    }
    if (resolved.empty())
        fail("open", file, "the path is empty");
    // A folder fails here too: it cannot be opened for writing.
    const std::filesystem::path onDisk = systemPath(resolved);
    // Read-write comes first; only a refusal for permission or a read-only file system falls back
    // to read-only, so reads still work and a later write fails with "the file may only be read".
    int descriptor = fd::openForOffsets(onDisk, O_RDWR | create);
    bool readOnly = false;
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        descriptor = fd::openForOffsets(onDisk, O_RDONLY);
        readOnly = true;
    }
    // errno here is from the last open attempt, the read-only one when the fallback ran.
    if (descriptor < 0)
        fail("open", file, std::strerror(errno));
    // The descriptor is closed before failing, so a path that is not a plain file holds no
    // descriptor open.
    if (const std::optional<std::string> reason = fd::whyNotAFile(descriptor)) {
        fd::close(descriptor);
        fail("open", file, *reason);
    }
    FileName name{std::string(what), text, resolved};
    // lastOpened_ keeps the name after close(), so file() and nameOf() can still name the
    // channel's file. Both maps change only after every check has passed.
    lastOpened_[channel] = name;
    open_[channel] = OpenFile{descriptor, readOnly, std::move(name)};
    record({Access::Kind::Open, channel, 0, 0, resolved});
}

const ChannelTable::OpenFile& ChannelTable::file(int channel, long long offset,
                                                 std::string_view doing) const {
    const auto found = open_.find(channel);
    // A channel that was never opened and one that was closed fail with different messages.
    if (found == open_.end()) {
        const auto last = lastOpened_.find(channel);
        if (last == lastOpened_.end())
            fail(doing, "a file", "no file is open for it");
        const FileName& name = last->second;
        fail(doing, name.described(), "it is not open");
    }
    // Negative offsets are refused here, before any read or write.
    if (offset < 0)
        fail(doing, found->second.name.described(),
             "the place " + std::to_string(offset) + " lies before the start of the file");
    return found->second;
}

std::uint8_t ChannelTable::readByte(int channel, long long offset) {
    // A read past the end of the file gives 0 rather than failing.
    return readByteIfAny(channel, offset).value_or(0);
}

std::optional<std::uint8_t> ChannelTable::readByteIfAny(int channel, long long offset) {
    const OpenFile& f = file(channel, offset, "read");
    unsigned char byte = 0;
    const long long got = fd::readAt(f.descriptor, &byte, 1, offset);
    // The read is recorded before its result is checked, so a failed read is recorded too.
    record({Access::Kind::Read, channel, offset, 0, {}});
    if (got < 0)
        fail("read", f.name.described(),
             std::string(std::strerror(errno)) + " at byte " + std::to_string(offset));
    // A count of zero means the offset is at or past the end of the file.
    if (got == 0)
        return std::nullopt;
    return byte;
}

void ChannelTable::writeByte(int channel, long long offset, std::uint8_t byte) {
    const OpenFile& f = file(channel, offset, "write");
    // The write is recorded before it is tried, so a refused write is recorded as well.
    record({Access::Kind::Write, channel, offset, byte, {}});
    // When the write fault allows fewer than one byte, no write is made and this fails like a
    // write error.
    if (bytesAllowedByWriteFault(1) != 1 || fd::writeAt(f.descriptor, &byte, 1, offset) != 1)
        fail("write", f.name.described(),
             f.readOnly ? "the file may only be read"
                        : std::string(std::strerror(errno)) + " at byte " + std::to_string(offset));
}

// The low byte goes first: 0x1234 writes 0x34 at offset and 0x12 at offset + 1; -1 wraps to
// 0xFFFF, two bytes of 0xFF.
void ChannelTable::writeInt16(int channel, long long offset, int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    writeByte(channel, offset, static_cast<std::uint8_t>(bits & 0xFF));
    writeByte(channel, offset + 1, static_cast<std::uint8_t>(bits >> 8));
}

// One write per encoded byte, so a failure partway leaves the earlier bytes written.
void ChannelTable::writeText(int channel, long long offset, std::string_view text) {
    for (std::uint8_t byte : encodeText(text))
        writeByte(channel, offset++, byte);
}

long long ChannelTable::size(int channel) const {
    // Offset 0 always passes the check; only whether the channel is open matters.
    const OpenFile& f = file(channel, 0, "measure");
    const long long length = fd::size(f.descriptor);
    if (length < 0)
        fail("measure", f.name.described(), std::strerror(errno));
    return length;
}

std::map<int, std::string> ChannelTable::openFiles() const {
    std::map<int, std::string> files;
    for (const auto& [channel, f] : open_)
        files[channel] = f.name.resolved;
    return files;
}

std::optional<std::string> ChannelTable::pathOnDisk(int channel) const {
    const auto found = open_.find(channel);
    if (found == open_.end())
        return std::nullopt;
    return found->second.name.resolved;
}

// Unlike described(), this shows the whole path from the root, and it still works after the
// channel is closed.
std::string ChannelTable::nameOf(int channel) const {
    const auto found = lastOpened_.find(channel);
    if (found == lastOpened_.end())
        return "a file";
    const FileName& name = found->second;
    return describeFile(name.what, name.path, absoluteText(name.resolved));
}

void ChannelTable::close(int channel) {
    const auto found = open_.find(channel);
    // Closing a channel that is not open does nothing and records nothing.
    if (found == open_.end())
        return;
    fd::close(found->second.descriptor);
    open_.erase(found);
    record({Access::Kind::Close, channel, 0, 0, {}});
}

// Each open channel is recorded as closed; the destructor relies on this.
void ChannelTable::closeAll() {
    for (const auto& [channel, f] : open_) {
        fd::close(f.descriptor);
        record({Access::Kind::Close, channel, 0, 0, {}});
    }
    open_.clear();
}

void ChannelTable::remove(std::string_view path, std::string_view what) {
    const std::string resolved = resolvePath(path);
    std::error_code error;
    // remove() gives false both for a missing file, with no error set, and on an error, so the
    // message tells them apart.
    if (!std::filesystem::remove(systemPath(resolved), error))
        fail("delete", describeFile(what, std::string(path), resolved),
             error ? error.message() : "there is no such file");
}

bool ChannelTable::exists(std::string_view path) {
    std::error_code error;
    // Only a regular file counts; a folder, or any error, gives false.
    return std::filesystem::is_regular_file(systemPath(resolvePath(path)), error);
}

} // namespace kavrell
