#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kavrell {

// How many file operations the channels have made, for measuring a handler against the bare
// cost of its file access.
struct AccessCounts {
    long long opens = 0;
    long long reads = 0;
    long long writes = 0;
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
    // that may only be read is opened for reading, and its writes then fail.
    void open(int channel, std::string_view path);
    [[nodiscard]] std::uint8_t readByte(int channel, long long offset);
    void writeByte(int channel, long long offset, std::uint8_t byte);
    // Low byte at the offset, high byte after it, two's complement.
    void writeInt16(int channel, long long offset, int value);
    // One Windows-1252 byte per character, no length, no terminator.
    void writeText(int channel, long long offset, std::string_view text);
    [[nodiscard]] long long size(int channel);
    void close(int channel);
    void closeAll();
    [[nodiscard]] bool isOpen(int channel) const { return open_.count(channel) != 0; }
    [[nodiscard]] std::size_t openCount() const { return open_.size(); }
    [[nodiscard]] const AccessCounts& counts() const { return counts_; }

    // Deletes a file by name; a name that matches no file is a failure.
    static void remove(std::string_view path);
    [[nodiscard]] static bool exists(std::string_view path);

  private:
    struct OpenFile {
        int descriptor;
        std::string path;
    };
    const OpenFile& file(int channel, long long offset) const;

    std::map<int, OpenFile> open_;
    AccessCounts counts_;
};

} // namespace kavrell
