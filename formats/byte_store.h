// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kavrell {

class ChannelTable;

// The values one byte holds: a 16-bit number of the game's files is its high byte times this,
// plus its low byte.
inline constexpr int kByteValues = 256;

// Where the file formats read and write their bytes, one positioned byte at a time: a file open
// on a channel (the editors), or a whole file held in memory (the command-line tools, the tests
// and the demo drive generator).
class ByteStore {
  public:
    virtual ~ByteStore() = default;
    // The byte at an offset; 0 at or past the end.
    [[nodiscard]] virtual std::uint8_t readByte(long long offset) = 0;
    // A write at or past the end lengthens the bytes, with zeros in any gap.
    virtual void writeByte(long long offset, std::uint8_t byte) = 0;
    // How a message names these bytes: the file as the player knows it, or nothing where the
    // caller names it in its own message.
    [[nodiscard]] virtual std::string name() const { return {}; }
};

// The file open on one channel.
class ChannelBytes final : public ByteStore {
  public:
    ChannelBytes(ChannelTable& channels, int channel) : channels_(channels), channel_(channel) {}
    [[nodiscard]] std::uint8_t readByte(long long offset) override;
    void writeByte(long long offset, std::uint8_t byte) override;
    [[nodiscard]] std::string name() const override;

  private:
    ChannelTable& channels_;
    int channel_;
};

// Bytes in memory that are only read, as the command-line tools read a whole file. An offset
// below 0 fails as it does on a channel; a write is a fault of the caller.
class BytesView final : public ByteStore {
  public:
    explicit BytesView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    [[nodiscard]] std::uint8_t readByte(long long offset) override;
    void writeByte(long long offset, std::uint8_t byte) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// A whole file in memory. An offset below 0 fails as it does on a channel.
class MemoryBytes final : public ByteStore {
  public:
    MemoryBytes() = default;
    explicit MemoryBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    [[nodiscard]] std::uint8_t readByte(long long offset) override;
    void writeByte(long long offset, std::uint8_t byte) override;
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Hands the bytes over without a copy, which a file of a megabyte would cost in page faults.
    [[nodiscard]] std::vector<std::uint8_t> release() && { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A whole file in memory, copied only when a write changes one of its bytes: an import that
// changes nothing then makes no copy of a file of a megabyte, whose fresh memory costs a page
// fault every 4 KB. An offset below 0 fails as it does on a channel.
class CopyOnChange final : public ByteStore {
  public:
    // `original` must outlive this.
    explicit CopyOnChange(std::span<const std::uint8_t> original) : original_(original) {}
    [[nodiscard]] std::uint8_t readByte(long long offset) override;
    void writeByte(long long offset, std::uint8_t byte) override;
    // Many bytes at once, as a record of an import is placed.
    void writeBytes(long long offset, std::span<const std::uint8_t> bytes);
    // The bytes as the writes left them, or nothing when no write changed a byte.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> release() &&;

  private:
    [[nodiscard]] std::span<const std::uint8_t> current() const;
    // Whether the bytes from `offset` on hold `bytes` already, so that writing them changes
    // nothing.
    [[nodiscard]] bool holds(long long offset, std::span<const std::uint8_t> bytes) const;

    std::span<const std::uint8_t> original_;
    std::optional<std::vector<std::uint8_t>> copy_;
};

} // namespace kavrell
