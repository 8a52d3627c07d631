// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavrell {

// The journal of a write into a game file, kept in "<file>.journal" beside it while the write
// runs (see journaled_write.h for how it is used). It ties itself to the file and to the write:
// the old and the new size, a checksum of the whole old file, and for every place about to
// change its old bytes and checksums of its new bytes. From that, the journal can tell whether
// the file holds what a write cut short leaves (every place old or new) and whether putting the
// old bytes back gives the old file exactly; anything else means the file changed since.
//
// On disk, every number low byte first: the 8 bytes "KVJRNL02"; the old size, the new size and
// the old file's checksum (8 bytes each); the number of places (8 bytes); for each place its
// offset and its length (8 bytes each), its old bytes (those below the old size), and one
// checksum (8 bytes) of the new bytes in each block of the place (the place cut at every
// multiple of kJournalBlock of the file, the new bytes being those below the new size); last, a
// checksum of everything before it. Every checksum is a 64-bit FNV-1a.
//
// A write into two files at once (a merge into both OURS files) journals each of them with a
// partner: its magic is "KVJRNL03", and after the places come the pair's token (8 bytes, the
// same in both journals), the checksum of the whole new file (8 bytes), the length of the
// partner file's path (8 bytes) and that path in UTF-8, relative to the file's folder where it
// can be.

// The blocks in which the new bytes are checked: small enough that a write stopped inside one
// leaves little unchecked, large enough that the journal grows by less than 2%.
constexpr long long kJournalBlock = 512;

struct JournalPlace {
    long long offset = 0;
    long long length = 0;
    Bytes old;                       // the bytes of the place below the old size
    std::vector<std::uint64_t> news; // the checksum of each block's new bytes
    friend bool operator==(const JournalPlace&, const JournalPlace&) = default;
};

// The other file of a write into two files, which ends old or new together with this one.
struct JournalPartner {
    std::uint64_t token = 0;       // the same in both files' journals, and in no other pair's
    std::uint64_t newChecksum = 0; // of this file as the write makes it
    std::string path;              // UTF-8; relative to this file's folder where it can be
    friend bool operator==(const JournalPartner&, const JournalPartner&) = default;
};

// The longest partner path a journal may name.
constexpr std::size_t kLongestPartnerPath = 4096;

struct JournalContents {
    long long oldSize = 0;
    long long newSize = 0;
    std::uint64_t oldChecksum = 0;
    std::vector<JournalPlace> places; // in order of offset, none overlapping
    std::optional<JournalPartner> partner;
    friend bool operator==(const JournalContents&, const JournalContents&) = default;
};

// A place of a file about to change: its bytes from `offset` on, `length` of them.
struct ByteRange {
    long long offset = 0;
    long long length = 0;
};

[[nodiscard]] std::filesystem::path journalOf(const std::filesystem::path& file);

[[nodiscard]] std::uint64_t checksumOf(ByteSpan bytes);

// The journal of a write that makes the file `before` hold `after`, changing it only at
// `places` (in order of offset, none overlapping) and in its size.
[[nodiscard]] JournalContents journalOfWrite(ByteSpan before, ByteSpan after,
                                             const std::vector<ByteRange>& places);

[[nodiscard]] Bytes encodeJournal(const JournalContents& journal);

// Why bytes read back are not a journal to act on.
struct JournalDamage {
    std::string reason;
};
// The journal, or why the bytes are not a whole, undamaged journal of this version that fits
// within the largest file the program reads.
[[nodiscard]] std::variant<JournalContents, JournalDamage> decodeJournal(ByteSpan bytes);

// The file as it was before the journal's write, when `now` is what that write leaves when it
// is cut short: its size the old or the new one, every block of every place holding its old or
// its new bytes (one block may hold new bytes followed by old ones, where the write stopped),
// and the old bytes put back giving a file whose checksum is the old file's. Nothing otherwise:
// the file changed since, and the journal does not belong to it as it is.
[[nodiscard]] std::optional<Bytes> rolledBack(const JournalContents& journal, ByteSpan now);

// Whether `now` is the whole file as the journal's write makes it (known for a partnered
// journal only, which keeps the new file's checksum).
[[nodiscard]] bool holdsWhatTheWriteMade(const JournalContents& journal, ByteSpan now);

} // namespace kavrell
