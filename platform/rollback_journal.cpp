// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollback_journal.h"

#include <algorithm>
#include <array>
#include <bit>

namespace kavrell {

namespace {

using Magic = std::array<std::uint8_t, 8>;
constexpr Magic kMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '4'};
// A journal of one of two files written together: the same, and its partner after the places.
constexpr Magic kPartneredMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '5'};
// The versions before, which checked a place's new bytes a block at a time.
constexpr Magic kBlockMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '2'};
constexpr Magic kPartneredBlockMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '3'};
// The first journals had no tie to their file; what they hold cannot be checked against it.
constexpr Magic kFirstMagic = {'K', 'V', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kNumberSize = 8;

const Magic& magicOf(const JournalContents& journal) {
    if (journal.format == JournalFormat::BlockChecksums)
        return journal.partner ? kPartneredBlockMagic : kBlockMagic;
    return journal.partner ? kPartneredMagic : kMagic;
}

bool startsWith(ByteSpan bytes, const Magic& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

void putNumber(Bytes& out, std::uint64_t value) {
    for (std::size_t at = 0; at < kNumberSize; ++at)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
}

// Eight bytes as a number, low byte first (inline: the compiler makes it one load).
inline std::uint64_t numberAt(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(at[0]) | static_cast<std::uint64_t>(at[1]) << 8 |
           static_cast<std::uint64_t>(at[2]) << 16 | static_cast<std::uint64_t>(at[3]) << 24 |
           static_cast<std::uint64_t>(at[4]) << 32 | static_cast<std::uint64_t>(at[5]) << 40 |
           static_cast<std::uint64_t>(at[6]) << 48 | static_cast<std::uint64_t>(at[7]) << 56;
}

// Reads a journal from its start, each step checking that the bytes are there.
class Reader {
  public:
    explicit Reader(ByteSpan bytes) : bytes_(bytes) {}
    [[nodiscard]] std::size_t left() const { return bytes_.size() - at_; }
    [[nodiscard]] std::size_t position() const { return at_; }
    std::optional<std::uint64_t> number() {
        if (left() < kNumberSize)
            return std::nullopt;
        const std::uint64_t value = numberAt(bytes_.data() + at_);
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
    if (length <= 0)
        return 0;
    return (offset + length - 1) / kJournalBlock - offset / kJournalBlock + 1;
}

// The bytes of `file` from `start` to `end`, cut at its end.
ByteSpan between(ByteSpan file, long long start, long long end) {
    const auto size = static_cast<long long>(file.size());
    start = std::min(start, size);
    end = std::clamp(end, start, size);
    return file.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// How many of a place's bytes lie below `size`.
long long lengthBelow(long long size, long long offset, long long length) {
    return std::clamp(size - offset, 0LL, length);
}

// The bytes of a place's map of changed bytes: one bit a byte.
long long mapSize(long long length) {
    return (length + 7) / 8;
}

// A byte of a file before or after the write: past the file's end, what lengthening leaves.
std::uint8_t byteOrZero(ByteSpan file, long long at) {
    return at < static_cast<long long>(file.size()) ? file[static_cast<std::size_t>(at)] : 0;
}

// For eight bytes, low byte first, that are `a ^ b`: a bit for each byte that is not 0, low bit
// for the low byte. Each byte's top bit is set when any of its bits is, then the eight top bits
// are gathered into the top byte by one multiplication (no two of them meet on the way).
std::uint8_t nonZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t tops = (((x & kLow7) + kLow7) | x) & ~kLow7;
    return static_cast<std::uint8_t>((tops * 0x0002040810204081ULL) >> 56);
}

// A place's entry of the current version, appended to `out`: its offset and length, its old
// bytes, its map of changed bytes and their new values, gathered in `newValues` on the way.
void appendPlace(Bytes& out, Bytes& newValues, ByteSpan before, ByteSpan after, long long offset,
                 long long length) {
    putNumber(out, static_cast<std::uint64_t>(offset));
    putNumber(out, static_cast<std::uint64_t>(length));
    const ByteSpan old = between(before, offset, offset + length);
    out.insert(out.end(), old.begin(), old.end());
    const std::size_t mapAt = out.size();
    out.resize(out.size() + static_cast<std::size_t>(mapSize(length)), 0);
    newValues.clear();
    // Below both sizes, eight bytes at a time: most of a long place, where few bytes change.
    const long long common =
        lengthBelow(static_cast<long long>(std::min(before.size(), after.size())), offset, length);
    long long k = 0;
    for (; k + 8 <= common; k += 8) {
        const std::uint64_t differ =
            numberAt(before.data() + offset + k) ^ numberAt(after.data() + offset + k);
        if (differ == 0)
            continue;
        const std::uint8_t changed = nonZeroBytes(differ);
        out[mapAt + static_cast<std::size_t>(k / 8)] = changed;
        for (unsigned bits = changed; bits != 0; bits &= bits - 1)
            newValues.push_back(after[static_cast<std::size_t>(offset + k) +
                                      static_cast<std::size_t>(std::countr_zero(bits))]);
    }
    for (; k < length; ++k) {
        const std::uint8_t will = byteOrZero(after, offset + k);
        if (byteOrZero(before, offset + k) == will)
            continue;
        out[mapAt + static_cast<std::size_t>(k / 8)] |= static_cast<std::uint8_t>(1 << (k % 8));
        newValues.push_back(will);
    }
    out.insert(out.end(), newValues.begin(), newValues.end());
}

// What one block of a place holds in the file as it is now, for a journal of the versions
// before. Bytes at or past the old size are cut off by the rollback, whatever they hold: only
// those below it need to be old or new.
enum class BlockHolds { Old, New, NewThenOld, Other };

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
    const ByteSpan oldBytes =
        between(oldBytesOf(journal, place), start - place.offset, oldEnd - place.offset);
    const ByteSpan held = between(now, start, oldEnd);
    if (std::ranges::equal(held, oldBytes))
        return BlockHolds::Old;
    // A write stopped inside the block: new bytes up to where it stopped, the old ones after.
    return BlockHolds::NewThenOld;
}

// Whether every block of every place of a journal of the versions before holds its old or its
// new bytes, but for one, which may hold anything.
bool blocksFit(const JournalContents& journal, ByteSpan now) {
    int stoppedInside = 0;
    for (const JournalPlace& place : journal.places) {
        std::size_t checksumAt = place.newAt;
        bool fits = true;
        forEachBlock(place.offset, place.length, [&](long long start, long long end) {
            const std::uint64_t newChecksum = numberAt(journal.entries.data() + checksumAt);
            checksumAt += kNumberSize;
            switch (whatBlockHolds(journal, place, start, end, newChecksum, now)) {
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
            return false;
    }
    return true;
}

// Whether every byte of every place holds its old or its new value, and every block all old or
// all new but for two: where a kill stopped the write, and where a kill stopped the putting back
// of it, which writes the old bytes from the first place on (old bytes, then new ones, then old
// ones again). A power cut keeps or loses whole blocks in any order, so the blocks are not asked
// to be new up to one and old after it.
bool bytesFit(const JournalContents& journal, ByteSpan now) {
    const auto nowSize = static_cast<long long>(now.size());
    int mixedBlocks = 0;
    for (const JournalPlace& place : journal.places) {
        const ByteSpan old = oldBytesOf(journal, place);
        const std::uint8_t* map = journal.entries.data() + place.newAt;
        const std::uint8_t* newValue = map + mapSize(place.length);
        const long long present = lengthBelow(nowSize, place.offset, place.length);
        bool newSeen = false;
        bool oldSeen = false;
        for (long long k = 0; k < place.length; ++k) {
            const long long at = place.offset + k;
            if (at % kJournalBlock == 0) {
                mixedBlocks += newSeen && oldSeen;
                newSeen = oldSeen = false;
            }
            const std::uint8_t was = k < static_cast<long long>(old.size()) ? old[k] : 0;
            const bool changes = (map[k / 8] >> (k % 8) & 1) != 0;
            const std::uint8_t will = changes ? *newValue++ : was;
            if (k >= present)
                continue;
            const std::uint8_t held = now[static_cast<std::size_t>(at)];
            if (held == was)
                oldSeen = oldSeen || changes;
            else if (held == will)
                newSeen = true;
            else
                return false; // neither: another program wrote it
        }
        mixedBlocks += newSeen && oldSeen;
    }
    return mixedBlocks <= 2;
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

// Reads what tells a place's new bytes, after its old bytes: false when it is not all there.
bool takeNewBytes(Reader& in, JournalFormat format, const JournalPlace& place) {
    if (format == JournalFormat::BlockChecksums)
        return in
            .take(static_cast<std::uint64_t>(blockCount(place.offset, place.length)) * kNumberSize)
            .has_value();
    const std::optional<ByteSpan> map = in.take(static_cast<std::uint64_t>(mapSize(place.length)));
    if (!map)
        return false;
    // The bits past the place's end are 0, so that one journal has one way to be written.
    if (place.length % 8 != 0 && (map->back() >> (place.length % 8)) != 0)
        return false;
    std::uint64_t changed = 0;
    for (std::uint8_t bits : *map)
        changed += static_cast<std::uint64_t>(std::popcount(bits));
    return in.take(changed).has_value();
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

// Four lanes of eight bytes each, mixed as xxHash's 64-bit rounds mix them, then the rest of
// the bytes, then the whole scattered over all 64 bits: any change of a byte, or of the length,
// changes the checksum but for a chance of one in 2^64.
std::uint64_t checksumOfJournal(ByteSpan bytes) {
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
    const auto round = [](std::uint64_t lane, std::uint64_t word) {
        return std::rotl(lane + word * kPrime2, 31) * kPrime1;
    };
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    std::uint64_t lane0 = kPrime1 + kPrime2;
    std::uint64_t lane1 = kPrime2;
    std::uint64_t lane2 = 0;
    std::uint64_t lane3 = 0 - kPrime1;
    for (; end - at >= 32; at += 32) {
        lane0 = round(lane0, numberAt(at));
        lane1 = round(lane1, numberAt(at + 8));
        lane2 = round(lane2, numberAt(at + 16));
        lane3 = round(lane3, numberAt(at + 24));
    }
    std::uint64_t hash = std::rotl(lane0, 1) + std::rotl(lane1, 7) + std::rotl(lane2, 12) +
                         std::rotl(lane3, 18) + bytes.size();
    for (; end - at >= 8; at += 8)
        hash = std::rotl(hash ^ round(0, numberAt(at)), 27) * kPrime1 + kPrime3;
    for (; at < end; ++at)
        hash = std::rotl(hash ^ (*at * kPrime3), 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}

std::uint64_t fileChecksum(const JournalContents& journal, ByteSpan bytes) {
    return journal.format == JournalFormat::BlockChecksums ? checksumOf(bytes)
                                                           : checksumOfJournal(bytes);
}

ByteSpan oldBytesOf(const JournalContents& journal, const JournalPlace& place) {
    return ByteSpan(journal.entries)
        .subspan(place.oldAt, static_cast<std::size_t>(
                                  lengthBelow(journal.oldSize, place.offset, place.length)));
}

std::filesystem::path journalOf(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    journal += ".journal";
    return journal;
}

JournalContents journalOfWrite(ByteSpan before, ByteSpan after,
                               const std::vector<ByteRange>& places) {
    JournalContents journal{JournalFormat::NewValues,
                            static_cast<long long>(before.size()),
                            static_cast<long long>(after.size()),
                            checksumOfJournal(before),
                            {},
                            {},
                            std::nullopt};
    // Room for all but the new values at once: a journal may hold a whole file's bytes.
    std::size_t size = 0;
    for (const ByteRange& range : places)
        if (range.length > 0)
            size += 2 * kNumberSize + static_cast<std::size_t>(
                                          lengthBelow(journal.oldSize, range.offset, range.length) +
                                          mapSize(range.length));
    journal.entries.reserve(size + size / 16);
    journal.places.reserve(places.size());
    Bytes newValues; // of one place at a time, kept for the next
    for (const ByteRange& range : places) {
        if (range.length <= 0)
            continue;
        const std::size_t oldAt = journal.entries.size() + 2 * kNumberSize;
        appendPlace(journal.entries, newValues, before, after, range.offset, range.length);
        journal.places.push_back({range.offset, range.length, oldAt,
                                  oldAt + static_cast<std::size_t>(lengthBelow(
                                              journal.oldSize, range.offset, range.length))});
    }
    return journal;
}

Bytes encodeJournal(const JournalContents& journal) {
    const Magic& magic = magicOf(journal);
    Bytes out;
    out.reserve(magic.size() + 8 * kNumberSize + journal.entries.size() +
                (journal.partner ? journal.partner->path.size() : 0));
    out.insert(out.end(), magic.begin(), magic.end());
    putNumber(out, static_cast<std::uint64_t>(journal.oldSize));
    putNumber(out, static_cast<std::uint64_t>(journal.newSize));
    putNumber(out, journal.oldChecksum);
    putNumber(out, journal.places.size());
    out.insert(out.end(), journal.entries.begin(), journal.entries.end());
    if (const std::optional<JournalPartner>& partner = journal.partner) {
        putNumber(out, partner->token);
        putNumber(out, partner->newChecksum);
        putNumber(out, partner->path.size());
        out.insert(out.end(), partner->path.begin(), partner->path.end());
    }
    const std::uint64_t sum =
        journal.format == JournalFormat::BlockChecksums ? checksumOf(out) : checksumOfJournal(out);
    putNumber(out, sum);
    return out;
}

std::variant<JournalContents, JournalDamage> decodeJournal(ByteSpan bytes) {
    if (startsWith(bytes, kFirstMagic))
        return JournalDamage{"it was left by an older version of the program, which did not tie "
                             "its journals to their files"};
    if (bytes.size() < kMagic.size() + kNumberSize)
        return JournalDamage{"it is not a journal of this program"};
    const bool blocks = startsWith(bytes, kBlockMagic) || startsWith(bytes, kPartneredBlockMagic);
    const bool partnered =
        startsWith(bytes, kPartneredMagic) || startsWith(bytes, kPartneredBlockMagic);
    if (!blocks && !partnered && !startsWith(bytes, kMagic))
        return JournalDamage{"it is not a journal of this program"};
    const JournalFormat format = blocks ? JournalFormat::BlockChecksums : JournalFormat::NewValues;
    const ByteSpan body = bytes.first(bytes.size() - kNumberSize);
    const std::uint64_t sum = numberAt(bytes.data() + body.size());
    if (sum != (blocks ? checksumOf(body) : checksumOfJournal(body)))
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
    JournalContents journal{format,
                            static_cast<long long>(*oldSize),
                            static_cast<long long>(*newSize),
                            *oldChecksum,
                            {},
                            {},
                            std::nullopt};
    const long long fileEnd = std::max(journal.oldSize, journal.newSize);
    const std::size_t entriesAt = in.position();
    long long previousEnd = 0;
    journal.places.reserve(static_cast<std::size_t>(*count));
    for (std::uint64_t k = 0; k < *count; ++k) {
        const std::optional<std::uint64_t> offset = in.number();
        const std::optional<std::uint64_t> length = in.number();
        if (!length || *offset > largest || *length > largest || *length == 0)
            return outOfBounds;
        JournalPlace place{static_cast<long long>(*offset), static_cast<long long>(*length),
                           in.position() - entriesAt, 0};
        if (place.offset < previousEnd || place.offset + place.length > fileEnd)
            return outOfBounds;
        previousEnd = place.offset + place.length;
        if (!in.take(static_cast<std::uint64_t>(
                lengthBelow(journal.oldSize, place.offset, place.length))))
            return outOfBounds;
        place.newAt = in.position() - entriesAt;
        if (!takeNewBytes(in, format, place))
            return outOfBounds;
        journal.places.push_back(place);
    }
    const ByteSpan entries = body.subspan(kMagic.size() + entriesAt, in.position() - entriesAt);
    journal.entries.assign(entries.begin(), entries.end());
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
    const bool fits = journal.format == JournalFormat::BlockChecksums ? blocksFit(journal, now)
                                                                      : bytesFit(journal, now);
    if (!fits)
        return std::nullopt;
    Bytes old(now.begin(), now.end());
    old.resize(static_cast<std::size_t>(journal.oldSize));
    for (const JournalPlace& place : journal.places)
        std::ranges::copy(oldBytesOf(journal, place), old.begin() + place.offset);
    if (fileChecksum(journal, old) != journal.oldChecksum)
        return std::nullopt;
    return old;
}

bool holdsWhatTheWriteMade(const JournalContents& journal, ByteSpan now) {
    return journal.partner && static_cast<long long>(now.size()) == journal.newSize &&
           fileChecksum(journal, now) == journal.partner->newChecksum;
}

} // namespace kavrell
