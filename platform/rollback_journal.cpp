// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollback_journal.h"

#include <algorithm>
#include <array>

namespace kavrell {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kNumberSize = 8;

std::uint64_t checksum(ByteSpan bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

void putNumber(Bytes& out, std::uint64_t value) {
    for (std::size_t at = 0; at < kNumberSize; ++at)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
}

// Reads a journal from its start, each step checking that the bytes are there.
class Reader {
  public:
    explicit Reader(ByteSpan bytes) : bytes_(bytes) {}
    [[nodiscard]] std::size_t left() const { return bytes_.size() - at_; }
    std::optional<std::uint64_t> number() {
        if (left() < kNumberSize)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < kNumberSize; ++k)
            value |= static_cast<std::uint64_t>(bytes_[at_ + k]) << (8 * k);
        at_ += kNumberSize;
        return value;
    }
    std::optional<ByteSpan> take(std::uint64_t count) {
        if (left() < count)
            return std::nullopt;
        const ByteSpan piece = bytes_.subspan(at_, count);
        at_ += count;
        return piece;
    }

  private:
    ByteSpan bytes_;
    std::size_t at_ = 0;
};

// A size or offset that no file of ours reaches: larger ones mean a damaged journal.
bool plausible(std::uint64_t number) {
    return number < (std::uint64_t{1} << 48);
}

} // namespace

std::filesystem::path journalOf(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    journal += ".journal";
    return journal;
}

Bytes encodeJournal(const JournalContents& journal) {
    // Room for it all at once: a journal may hold a whole file's bytes.
    std::size_t size = kMagic.size() + 3 * kNumberSize;
    for (const OldBytes& place : journal.places)
        size += 2 * kNumberSize + place.bytes.size();
    Bytes out(kMagic.begin(), kMagic.end());
    out.reserve(size);
    putNumber(out, static_cast<std::uint64_t>(journal.size));
    putNumber(out, journal.places.size());
    for (const OldBytes& place : journal.places) {
        putNumber(out, static_cast<std::uint64_t>(place.offset));
        putNumber(out, place.bytes.size());
        out.insert(out.end(), place.bytes.begin(), place.bytes.end());
    }
    putNumber(out, checksum(out));
    return out;
}

std::optional<JournalContents> decodeJournal(ByteSpan bytes) {
    if (bytes.size() < kMagic.size() + kNumberSize ||
        !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return std::nullopt;
    const ByteSpan body = bytes.first(bytes.size() - kNumberSize);
    Reader sum(bytes.last(kNumberSize));
    if (sum.number() != checksum(body))
        return std::nullopt;
    Reader in(body.subspan(kMagic.size()));
    const std::optional<std::uint64_t> size = in.number();
    const std::optional<std::uint64_t> count = in.number();
    if (!size || !count || !plausible(*size) || *count > in.left())
        return std::nullopt;
    JournalContents journal{static_cast<long long>(*size), {}};
    for (std::uint64_t k = 0; k < *count; ++k) {
        const std::optional<std::uint64_t> offset = in.number();
        const std::optional<std::uint64_t> length = in.number();
        if (!offset || !length || !plausible(*offset))
            return std::nullopt;
        const std::optional<ByteSpan> old = in.take(*length);
        if (!old)
            return std::nullopt;
        journal.places.push_back(
            {static_cast<long long>(*offset), Bytes(old->begin(), old->end())});
    }
    if (in.left() != 0)
        return std::nullopt;
    return journal;
}

} // namespace kavrell
