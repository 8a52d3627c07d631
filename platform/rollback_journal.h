// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kavrell {

// The journal of a write into a game file: the file's size and its bytes at every place about
// to change, as they were before the write, kept in "<file>.journal" beside it while the write
// runs (see journaled_write.h for how it is used).
//
// On disk, every number low byte first: the 8 bytes "KVJRNL01"; the old size (8 bytes); the
// number of places (8 bytes); for each place its offset (8 bytes), its length (8 bytes) and its
// old bytes; last, a 64-bit FNV-1a checksum of everything before it. A journal cut short, or
// damaged, fails the checksum: it was never finished, so the file was never touched.

struct OldBytes {
    long long offset = 0;
    Bytes bytes;
    friend bool operator==(const OldBytes&, const OldBytes&) = default;
};

struct JournalContents {
    long long size = 0;
    std::vector<OldBytes> places;
    friend bool operator==(const JournalContents&, const JournalContents&) = default;
};

[[nodiscard]] std::filesystem::path journalOf(const std::filesystem::path& file);

[[nodiscard]] Bytes encodeJournal(const JournalContents& journal);
// Nothing when the bytes are not a whole, undamaged journal.
[[nodiscard]] std::optional<JournalContents> decodeJournal(ByteSpan bytes);

} // namespace kavrell
