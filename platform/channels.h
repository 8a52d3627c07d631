// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell {

// One file operation of the channels, as a trace records it: the benchmarks replay a
// handler's trace in a bare loop to measure the floor of its file access.
struct Access {
    enum class Kind { Open, Read, Write, Close };
    Kind kind;
    int channel;
    long long offset = 0;
    std::uint8_t byte = 0;
    std::string path; // of an open, as resolved
};

// The numbered file channels shared by all handlers. Every read and write is one positioned
// single-byte operation on the file itself, unbuffered, so two channels on one file always
// agree. A failing operation raises Failure.
class ChannelTable {
  public:
    ChannelTable() = default;
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;
    ~ChannelTable();

    // Opens for reading and writing; creates a missing file and never shortens one. A file
    // that may only be read is opened for reading, and its writes then fail. `what` names the
    // file for the player in every failure on the channel: "the equipment file", "list file 50".
    void open(int channel, std::string_view path, std::string_view what = "the file");
    // The same for a file that must exist: a path that names none fails and creates nothing.
    void openExisting(int channel, std::string_view path, std::string_view what = "the file");
    // The length of the file open on a channel, in bytes.
    [[nodiscard]] long long size(int channel) const;
    [[nodiscard]] std::uint8_t readByte(int channel, long long offset);
    // The byte at the offset, or nothing at or past the end of the file.
    [[nodiscard]] std::optional<std::uint8_t> readByteIfAny(int channel, long long offset);
    void writeByte(int channel, long long offset, std::uint8_t byte);
    // Low byte at the offset, high byte after it, two's complement.
    void writeInt16(int channel, long long offset, int value);
    // One Windows-1252 byte per character, no length, no terminator.
    void writeText(int channel, long long offset, std::string_view text);
    void close(int channel);
    void closeAll();
    [[nodiscard]] bool isOpen(int channel) const { return open_.count(channel) != 0; }
    [[nodiscard]] std::size_t openCount() const { return open_.size(); }
    // Records every following operation into `trace`, until it is given nullptr.
    void traceInto(std::vector<Access>* trace) { trace_ = trace; }
    // The open channels, and the file each is open on as resolved.
    [[nodiscard]] std::map<int, std::string> openFiles() const;
    // The file open on a channel as resolved, or nothing when the channel is not open.
    [[nodiscard]] std::optional<std::string> pathOnDisk(int channel) const;
    // How a message names the file last opened on a channel: what it is, the path as typed and
    // the whole path on disk, as in `the equipment file "units.eqp" (on disk
    // "/home/.../units.eqp")`.
    [[nodiscard]] std::string nameOf(int channel) const;

    // Deletes a file by name; a name that matches no file is a failure.
    static void remove(std::string_view path, std::string_view what = "the file");
    [[nodiscard]] static bool exists(std::string_view path);

  private:
    // A file as the player knows it: what it is, the path as typed, the path on disk.
    struct FileName {
        std::string what;
        std::string path;
        std::string resolved;
        [[nodiscard]] std::string described() const;
    };
    struct OpenFile {
        int descriptor;
        bool readOnly;
        FileName name;
    };
    void openOn(int channel, std::string_view path, std::string_view what, int create);
    void record(Access access) {
        if (trace_)
            trace_->push_back(std::move(access));
    }
    [[nodiscard]] const OpenFile& file(int channel, long long offset, std::string_view doing) const;

    std::map<int, OpenFile> open_;
    // The file each channel was last opened on, to name it when it is used after its close.
    std::map<int, FileName> lastOpened_;
    std::vector<Access>* trace_ = nullptr;
};

// A channel open for one scope: opened at its start, closed at its end however the scope is
// left. Closing a channel that something else closed first does nothing.
class OpenChannel {
  public:
    OpenChannel(ChannelTable& channels, int channel, std::string_view path, std::string_view what)
        : channels_(channels), channel_(channel) {
        channels_.open(channel, path, what);
    }
    ~OpenChannel() { channels_.close(channel_); }
    OpenChannel(const OpenChannel&) = delete;
    OpenChannel& operator=(const OpenChannel&) = delete;

  private:
    ChannelTable& channels_;
    int channel_;
};

} // namespace kavrell
