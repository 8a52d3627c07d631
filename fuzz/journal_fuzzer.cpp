// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any bytes to the journal's reader, as a journal left beside a file, and makes a write
// of them, as the writer journals it. What the reader takes, of any version, must be written
// back byte for byte, and nothing it puts back may differ from the old file it names. A journal
// of a write must read back as it was made, put the old file back from the new one, from a
// write of it cut short and from a putting back of that cut short in turn, and never from a
// file with one byte neither old nor new.

#include "platform/rollback_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

namespace {

using kavrell::ByteRange;
using kavrell::Bytes;
using kavrell::ByteSpan;
using kavrell::JournalContents;

void check(bool holds) {
    if (!holds)
        std::abort();
}

// A journal read back from disk: written back as it was read, and a file put back from it is
// the old file it names.
void readAsAJournal(ByteSpan input) {
    const auto decoded = kavrell::decodeJournal(input);
    const auto* journal = std::get_if<JournalContents>(&decoded);
    if (!journal)
        return;
    const Bytes written = kavrell::encodeJournal(*journal);
    check(std::ranges::equal(written, input));
    for (const ByteSpan now : {input,
                               input.first(std::min<std::size_t>(
                                   input.size(), static_cast<std::size_t>(journal->oldSize))),
                               ByteSpan(written)}) {
        const std::optional<Bytes> old = kavrell::rolledBack(*journal, now);
        check(!old || (static_cast<long long>(old->size()) == journal->oldSize &&
                       kavrell::fileChecksum(*journal, *old) == journal->oldChecksum));
    }
}

// The places a writer journals: the runs of bytes that differ or lie past the old size, joined
// across gaps of `gap` equal bytes, and the bytes cut off when the file shrinks.
std::vector<ByteRange> placesOf(const Bytes& before, const Bytes& after, long long gap) {
    std::vector<ByteRange> places;
    for (std::size_t at = 0; at < after.size(); ++at) {
        if (at < before.size() && before[at] == after[at])
            continue;
        const auto offset = static_cast<long long>(at);
        if (!places.empty() && offset - (places.back().offset + places.back().length) <= gap)
            places.back().length = offset + 1 - places.back().offset;
        else
            places.push_back({offset, 1});
    }
    if (after.size() < before.size())
        places.push_back({static_cast<long long>(after.size()),
                          static_cast<long long>(before.size() - after.size())});
    return places;
}

// The file `file` becomes when `source`'s bytes are written into it place by place, the write
// stopping after `count` bytes: a write (of the new bytes, the file lengthened first) or a
// putting back (of the old ones, the file given its old size first) cut short.
Bytes writtenUntil(Bytes file, const Bytes& source, const std::vector<ByteRange>& places,
                   std::size_t count) {
    for (const ByteRange& place : places)
        for (long long at = place.offset; at < place.offset + place.length; ++at) {
            if (count == 0 || at >= static_cast<long long>(source.size()))
                return file;
            file[static_cast<std::size_t>(at)] = source[static_cast<std::size_t>(at)];
            --count;
        }
    return file;
}

// The input as a write: its first byte the gap joined over and where the cut falls, then the
// old file and the new one, of lengths the second byte sets apart.
void journalAWrite(ByteSpan input) {
    if (input.size() < 3)
        return;
    const long long gap = input[0] % 16;
    const std::size_t rest = input.size() - 2;
    const std::size_t oldLength = std::min<std::size_t>(rest, rest / 2 + input[1] % 8);
    const Bytes before(input.begin() + 2, input.begin() + 2 + static_cast<long>(oldLength));
    Bytes after(input.begin() + 2 + static_cast<long>(oldLength), input.end());
    const std::vector<ByteRange> places = placesOf(before, after, gap);
    const JournalContents journal = kavrell::journalOfWrite(before, after, places);
    const auto decoded = kavrell::decodeJournal(kavrell::encodeJournal(journal));
    check(std::holds_alternative<JournalContents>(decoded) &&
          std::get<JournalContents>(decoded) == journal);
    check(kavrell::rolledBack(journal, before) == before);
    check(kavrell::rolledBack(journal, after) == before);
    Bytes lengthened = before;
    lengthened.resize(std::max(before.size(), after.size()));
    const Bytes cut = writtenUntil(lengthened, after, places, input[0] * 3u);
    check(kavrell::rolledBack(journal, cut) == before);
    Bytes sizedBack = cut;
    sizedBack.resize(before.size());
    check(kavrell::rolledBack(journal, writtenUntil(sizedBack, before, places, input[1] * 2u)) ==
          before);
    // One byte of a place neither old nor new: another program's, never undone.
    for (const ByteRange& place : places) {
        const long long at = place.offset + input[1] % place.length;
        if (at >= static_cast<long long>(cut.size()))
            continue;
        const auto index = static_cast<std::size_t>(at);
        const std::uint8_t was = index < before.size() ? before[index] : 0;
        const std::uint8_t will = index < after.size() ? after[index] : 0;
        std::uint8_t other = 0;
        while (other == was || other == will)
            ++other;
        Bytes edited = cut;
        edited[index] = other;
        check(!kavrell::rolledBack(journal, edited));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan input(data, size);
    readAsAJournal(input);
    journalAWrite(input);
    return 0;
}
