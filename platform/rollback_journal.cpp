// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollback_journal.h"

#include <algorithm>
#include <array>

namespace kavrell {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '2'};
// A journal of one of two files written together: the same, and its partner after the places.
constexpr std::array<std::uint8_t, 8> kPartneredMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '3'};
// The first journals had no tie to their file; what they hold cannot be checked against it.
constexpr std::array<std::uint8_t, 8> kFirstMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kNumberSize = 8;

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

// The blocks of a place: the place cut at every multiple of kJournalBlock of the file.
template <typename Visit> void forEachBlock(long long offset, long long length, Visit visit) {
    for (long long start = offset; start < offset + length;) {
        const long long end =
            std::min(offset + length, (start / kJournalBlock + 1) * kJournalBlock);
        visit(start, end);
        start = end;
    }
}

long long blockCount(long long offset, long long length) {
    long long count = 0;
    forEachBlock(offset, length, [&](long long, long long) { ++count; });
    return count;
}

// The bytes of `file` from `start` to `end`, cut at its end.
ByteSpan between(ByteSpan file, long long start, long long end) {
    const auto size = static_cast<long long>(file.size());
    start = std::min(start, size);
    end = std::clamp(end, start, size);
    return file.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

enum class BlockHolds { Old, New, NewThenOld, Other };

// What one block of a place holds in the file as it is now. Bytes at or past the old size are
// cut off by the rollback, whatever they hold: only those below it need to be old or new.
BlockHolds whatBlockHolds(const JournalContents& journal, const JournalPlace& place,
                          long long start, long long end, std::uint64_t newChecksum, ByteSpan now) {
    const long long oldEnd = std::min(end, journal.oldSize);
    if (start >= oldEnd)
        return BlockHolds::Old;
    const auto nowSize = static_cast<long long>(now.size());
    const long long newEnd = std::min(end, journal.newSize);
    if (nowSize >= std::max(start, newEnd) &&
        checksumOf(between(now, start, newEnd)) == newChecksum)
        return BlockHolds::New;
    if (nowSize < oldEnd)
        return BlockHolds::Other;
    const ByteSpan oldBytes = between(place.old, start - place.offset, oldEnd - place.offset);
    const ByteSpan held = between(now, start, oldEnd);
    if (std::ranges::equal(held, oldBytes))
        return BlockHolds::Old;
    // A write stopped inside the block: new bytes up to where it stopped, the old ones after.
    return BlockHolds::NewThenOld;
}

// Whether the places hold every byte between the old and the new size, as a write that
// lengthens or shortens the file journals them.
bool coversSizeChange(const JournalContents& journal) {
    long long covered = std::min(journal.oldSize, journal.newSize);
    for (const JournalPlace& place : journal.places)
        if (place.offset <= covered)
            covered = std::max(covered, place.offset + place.length);
    return covered >= std::max(journal.oldSize, journal.newSize);
}

} // namespace

std::uint64_t checksumOf(ByteSpan bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::filesystem::path journalOf(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    journal += ".journal";
    return journal;
}

JournalContents journalOfWrite(ByteSpan before, ByteSpan after,
                               const std::vector<ByteRange>& places) {
    JournalContents journal{static_cast<long long>(before.size()),
                            static_cast<long long>(after.size()),
                            checksumOf(before),
                            {},
                            std::nullopt};
    for (const ByteRange& range : places) {
        if (range.length <= 0)
            continue;
        const ByteSpan old = between(before, range.offset, range.offset + range.length);
        JournalPlace place{range.offset, range.length, Bytes(old.begin(), old.end()), {}};
        forEachBlock(range.offset, range.length, [&](long long start, long long end) {
            place.news.push_back(checksumOf(between(after, start, end)));
        });
        journal.places.push_back(std::move(place));
    }
    return journal;
}

Bytes encodeJournal(const JournalContents& journal) {
    // Room for it all at once: a journal may hold a whole file's bytes.
    std::size_t size = kMagic.size() + 8 * kNumberSize;
    for (const JournalPlace& place : journal.places)
        size += (2 + place.news.size()) * kNumberSize + place.old.size();
    const auto& magic = journal.partner ? kPartneredMagic : kMagic;
    Bytes out(magic.begin(), magic.end());
    out.reserve(size + (journal.partner ? journal.partner->path.size() : 0));
    putNumber(out, static_cast<std::uint64_t>(journal.oldSize));
    putNumber(out, static_cast<std::uint64_t>(journal.newSize));
    putNumber(out, journal.oldChecksum);
    putNumber(out, journal.places.size());
    for (const JournalPlace& place : journal.places) {
        putNumber(out, static_cast<std::uint64_t>(place.offset));
        putNumber(out, static_cast<std::uint64_t>(place.length));
        out.insert(out.end(), place.old.begin(), place.old.end());
        for (std::uint64_t sum : place.news)
            putNumber(out, sum);
    }
    if (const std::optional<JournalPartner>& partner = journal.partner) {
        putNumber(out, partner->token);
        putNumber(out, partner->newChecksum);
        putNumber(out, partner->path.size());
        out.insert(out.end(), partner->path.begin(), partner->path.end());
    }
    putNumber(out, checksumOf(out));
    return out;
}

std::variant<JournalContents, JournalDamage> decodeJournal(ByteSpan bytes) {
    if (bytes.size() >= kFirstMagic.size() &&
        std::equal(kFirstMagic.begin(), kFirstMagic.end(), bytes.begin()))
        return JournalDamage{"it was left by an older version of the program, which did not tie "
                             "its journals to their files"};
    if (bytes.size() < kMagic.size() + kNumberSize)
        return JournalDamage{"it is not a journal of this program"};
    const bool partnered =
        std::equal(kPartneredMagic.begin(), kPartneredMagic.end(), bytes.begin());
    if (!partnered && !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return JournalDamage{"it is not a journal of this program"};
    const ByteSpan body = bytes.first(bytes.size() - kNumberSize);
    Reader sum(bytes.last(kNumberSize));
    if (sum.number() != checksumOf(body))
        return JournalDamage{"it is damaged or cut short (its checksum does not match)"};
    const JournalDamage outOfBounds{"it names sizes or places that no file of the game can have"};
    Reader in(body.subspan(kMagic.size()));
    const std::optional<std::uint64_t> oldSize = in.number();
    const std::optional<std::uint64_t> newSize = in.number();
    const std::optional<std::uint64_t> oldChecksum = in.number();
    const std::optional<std::uint64_t> count = in.number();
    const auto largest = static_cast<std::uint64_t>(kLargestFileRead);
    if (!count || *oldSize > largest || *newSize > largest || *count > in.left())
        return outOfBounds;
    JournalContents journal{static_cast<long long>(*oldSize),
                            static_cast<long long>(*newSize),
                            *oldChecksum,
                            {},
                            std::nullopt};
    const long long fileEnd = std::max(journal.oldSize, journal.newSize);
    long long previousEnd = 0;
    for (std::uint64_t k = 0; k < *count; ++k) {
        const std::optional<std::uint64_t> offset = in.number();
        const std::optional<std::uint64_t> length = in.number();
        if (!length || *offset > largest || *length > largest || *length == 0)
            return outOfBounds;
        JournalPlace place{
            static_cast<long long>(*offset), static_cast<long long>(*length), {}, {}};
        if (place.offset < previousEnd || place.offset + place.length > fileEnd)
            return outOfBounds;
        previousEnd = place.offset + place.length;
        const long long oldLength = std::clamp(journal.oldSize - place.offset, 0LL, place.length);
        const std::optional<ByteSpan> old = in.take(static_cast<std::uint64_t>(oldLength));
        if (!old)
            return outOfBounds;
        place.old.assign(old->begin(), old->end());
        for (long long block = blockCount(place.offset, place.length); block > 0; --block) {
            const std::optional<std::uint64_t> news = in.number();
            if (!news)
                return outOfBounds;
            place.news.push_back(*news);
        }
        journal.places.push_back(std::move(place));
    }
    if (partnered) {
        const std::optional<std::uint64_t> token = in.number();
        const std::optional<std::uint64_t> newChecksum = in.number();
        const std::optional<std::uint64_t> length = in.number();
        if (!length || *length == 0 || *length > kLongestPartnerPath)
            return outOfBounds;
        const std::optional<ByteSpan> path = in.take(*length);
        if (!path)
            return outOfBounds;
        journal.partner =
            JournalPartner{*token, *newChecksum, std::string(path->begin(), path->end())};
    }
    if (in.left() != 0 || !coversSizeChange(journal))
        return outOfBounds;
    return journal;
}

std::optional<Bytes> rolledBack(const JournalContents& journal, ByteSpan now) {
    const auto nowSize = static_cast<long long>(now.size());
    if (nowSize != journal.oldSize && nowSize != journal.newSize)
        return std::nullopt;
    int stoppedInside = 0;
    for (const JournalPlace& place : journal.places) {
        std::size_t block = 0;
        bool fits = true;
        forEachBlock(place.offset, place.length, [&](long long start, long long end) {
            switch (whatBlockHolds(journal, place, start, end, place.news[block++], now)) {
            case BlockHolds::Old:
            case BlockHolds::New:
                break;
            case BlockHolds::NewThenOld:
                fits = fits && ++stoppedInside == 1;
                break;
            case BlockHolds::Other:
                fits = false;
                break;
            }
        });
        if (!fits)
            return std::nullopt;
    }
    Bytes old(now.begin(), now.end());
    old.resize(static_cast<std::size_t>(journal.oldSize));
    for (const JournalPlace& place : journal.places)
        std::ranges::copy(place.old, old.begin() + place.offset);
    if (checksumOf(old) != journal.oldChecksum)
        return std::nullopt;
    return old;
}

bool holdsWhatTheWriteMade(const JournalContents& journal, ByteSpan now) {
    return journal.partner && static_cast<long long>(now.size()) == journal.newSize &&
           checksumOf(now) == journal.partner->newChecksum;
}

} // namespace kavrell
