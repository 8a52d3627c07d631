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
// change its old bytes and the new value of every byte that changes. From that, the journal can
// tell, byte by byte, whether the file holds what a write cut short leaves (every byte old or
// new) and whether putting the old bytes back gives the old file exactly; anything else means
// the file changed since, and another program's edit must not be undone.
//
// On disk, every number low byte first: the 8 bytes "KVJRNL04"; the old size, the new size and
// the old file's checksum (8 bytes each); the number of places (8 bytes); for each place its
// offset and its length (8 bytes each), its old bytes (those below the old size), a map of the
// bytes that change (one bit a byte of the place, low bit first, the bits past the place's end
// 0) and the new value of each byte that changes, in order; last, a checksum of everything
// before it. A byte past the old size is taken as 0 before the write (what lengthening the file
// leaves) and a byte past the new size as 0 after it (what lengthening it back leaves), so a
// byte changes when these two differ. Every checksum is checksumOfJournal's.
//
// A write into two files at once (a merge into both OURS files) journals each of them with a
// partner: its magic is "KVJRNL05", and after the places come the pair's token (8 bytes, the
// same in both journals), the checksum of the whole new file (8 bytes), the length of the
// partner file's path (8 bytes) and that path in UTF-8, relative to the file's folder where it
// can be.
//
// The journals of the versions before are still read and acted on: "KVJRNL02" (alone) and
// "KVJRNL03" (partnered) keep, instead of the map and the new values, one checksum (8 bytes) of
// the new bytes in each block of the place (the place cut at every multiple of kJournalBlock of
// the file, the new bytes being those below the new size); every checksum of theirs is a 64-bit
// FNV-1a (checksumOf).

// The blocks of a place in which a write may stop: a kill stops it at one byte, after which the
// block holds new bytes and then old ones; a power cut keeps some blocks written and loses
// others, in any order, but never half of one (a disk writes a sector of 512 bytes whole).
constexpr long long kJournalBlock = 512;

// How the journal tells a place's new bytes.
enum class JournalFormat : std::uint8_t {
    NewValues,      // "KVJRNL04", "KVJRNL05": the new value of every byte that changes
    BlockChecksums, // "KVJRNL02", "KVJRNL03": a checksum of each block's new bytes
};

// A place of the journal. Its entry lies in the journal's `entries` as on disk; it is found
// there by its position, so that a journal of thousands of places is one buffer.
struct JournalPlace {
    long long offset = 0;
    long long length = 0;
    std::size_t oldAt = 0; // where its old bytes begin in `entries`
    std::size_t newAt = 0; // where its map of changed bytes, or its block checksums, begin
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
    JournalFormat format = JournalFormat::NewValues;
    long long oldSize = 0;
    long long newSize = 0;
    std::uint64_t oldChecksum = 0;
    std::vector<JournalPlace> places; // in order of offset, none overlapping
    Bytes entries;                    // the places' entries, one after another, as on disk
    std::optional<JournalPartner> partner;
    friend bool operator==(const JournalContents&, const JournalContents&) = default;
};

// A place of a file about to change: its bytes from `offset` on, `length` of them.
struct ByteRange {
    long long offset = 0;
    long long length = 0;
};

[[nodiscard]] std::filesystem::path journalOf(const std::filesystem::path& file);

// The 64-bit FNV-1a of the journals before "KVJRNL04".
[[nodiscard]] std::uint64_t checksumOf(ByteSpan bytes);
// The checksum of a journal of the current version, of its old and its new file: taken eight
// bytes at a time, so that a file of megabytes costs a fraction of what FNV-1a costs.
[[nodiscard]] std::uint64_t checksumOfJournal(ByteSpan bytes);
// The checksum that `journal`'s version takes of a whole file.
[[nodiscard]] std::uint64_t fileChecksum(const JournalContents& journal, ByteSpan bytes);

// The old bytes of a place, those below the old size.
[[nodiscard]] ByteSpan oldBytesOf(const JournalContents& journal, const JournalPlace& place);

// The journal of a write that makes the file `before` hold `after`, changing it only at
// `places` (in order of offset, none overlapping) and in its size.
[[nodiscard]] JournalContents journalOfWrite(ByteSpan before, ByteSpan after,
                                             const std::vector<ByteRange>& places);

// The journal's bytes, in its own version (a journal read back from an older one is written as
// it was read).
[[nodiscard]] Bytes encodeJournal(const JournalContents& journal);

// Why bytes read back are not a journal to act on.
struct JournalDamage {
    std::string reason;
};
// The journal, or why the bytes are not a whole, undamaged journal of this version or of one
// before that fits within the largest file the program reads.
[[nodiscard]] std::variant<JournalContents, JournalDamage> decodeJournal(ByteSpan bytes);

// The file as it was before the journal's write, when `now` is what that write leaves when it
// is cut short (or what putting the old bytes back leaves when that is cut short in turn): its
// size the old or the new one; every byte of every place its old or its new value; every block
// of every place all old or all new, but for two, which may hold some of each: where a kill
// stopped the write (new bytes, then old ones) and where a kill stopped the putting back (old,
// then new); and the old bytes put back giving a file whose checksum is the old file's. Nothing
// otherwise: the file changed since, and the journal does not belong to it as it is. A journal
// of the versions before knows no byte's new value: there, one block may hold anything.
[[nodiscard]] std::optional<Bytes> rolledBack(const JournalContents& journal, ByteSpan now);

// Whether `now` is the whole file as the journal's write makes it (known for a partnered
// journal only, which keeps the new file's checksum).
[[nodiscard]] bool holdsWhatTheWriteMade(const JournalContents& journal, ByteSpan now);

} // namespace kavrell
