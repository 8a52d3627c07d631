// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rollback_journal.h"
#include "whole_file.h"
#include "writable_file.h"
#include "writer_lock.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrell {

// Writes into a game file that leave it old or new, never half of each, whatever stops them: a
// kill, a power cut, a full disk, a write error.
//
// The shape is a rollback journal, as an embedded database keeps one. The files stay where they
// are and are written in place: the editor keeps them open across clicks and must see at its
// next click what an import wrote meanwhile, which a file renamed over the old one would hide
// from it. A write goes:
//   1. under the writer's lock (writer_lock.h), held from the writer's read to its last write;
//   2. the journal (rollback_journal.h), which ties itself to the old file and to the new bytes,
//      is written as "<file>.journal.new", flushed, and only then given its name
//      "<file>.journal" (never over anything already there: a link or a file at that name is
//      refused), and the folder is flushed;
//   3. the file is lengthened to its new size, when it grows, the new bytes are written in
//      place, the file is shortened to its new size, when it shrinks, and it is flushed;
//   4. the journal is removed: from this moment the file is new.
// When a write fails in step 3, the old bytes are put back at once, and the message says so.
// When the writer is stopped in step 3, the journal stays. The next writer of the file (a
// writing command of kavrell-data, a writing click of the editor, the editor's Open File) finds
// it, takes the lock and puts the old bytes back, but only when the file holds what a write cut
// short leaves; a journal that does not match the file as it is now is renamed
// "<file>.journal.stale" and the file is left alone; a damaged journal stays where it is, and
// nothing is written until the player has looked. A write into two files together (a merge into
// both) journals each with its partner, and settles them together: see
// applyChangedBytesTogether. A command that only reads never writes: it
// says what it found and reads the file as it is. A "<file>.journal.new" left by step 2 never
// named a journal, so the file was not touched: the next writer removes it.

// Runs `plan`, which makes the bytes of the locked file into what they should become, changing
// them only within `places` (or past the end), and writes that as one change: journal, write,
// flush, remove the journal. When the write or the flush fails, the file is put back and the
// Failure raised says so, or says that it could not be and how to restore the file. `what`
// names the file for the player.
void writeOldOrNew(const WriterLock& lock, const std::string& what,
                   const std::vector<ByteRange>& places, const std::function<void(Bytes&)>& plan);

// Changes the locked file, which held `asRead` when its writer read it, to hold `wanted`, as
// writeOldOrNew does: only the runs of bytes that differ are written (runs a few bytes apart as
// one, the bytes between them written again as they are), and the file lengthened or shortened
// to size. When the file no longer holds `asRead` (another program changed it
// since), nothing is written and a Failure says so. `asRead` must be the writer's own copy, not
// a view of the file that would follow its changes. Returns how many bytes differed.
std::size_t applyChangedBytes(const WriterLock& lock, const std::string& what, ByteSpan asRead,
                              ByteSpan wanted);

// One of two files written together: its lock, how the player knows it, its bytes as its
// writer read them (its own copy) and as they should become.
struct FileChange {
    const WriterLock& lock;
    std::string what;
    ByteSpan asRead;
    ByteSpan wanted;
};

// Changes two locked files as applyChangedBytes changes one, as one change: both end old, or
// both new, whatever stops the write. Each file's journal names the other; both journals stand
// before the first byte of either file changes, and the next writer of either file puts both
// back while both stand. Returns how many bytes differed in each.
std::array<std::size_t, 2> applyChangedBytesTogether(const FileChange& first,
                                                     const FileChange& second);

// Settles a journal left beside the locked file by a write cut short, for a writer about to
// read it: puts the file back when the journal matches it, renames a journal that does not to
// "<file>.journal.stale". Says what it did in the player's words, or nothing when there was no
// journal. Raises Failure, after writing nothing, when the journal is damaged or cannot be read
// or something other than a file stands at its name, and when the file cannot be put back; the
// journal then stays.
[[nodiscard]] std::optional<std::string> rollBackUnfinishedWrite(const WriterLock& lock,
                                                                 const std::string& what);

// Removes the journal beside the locked file where it keeps nothing: the journal of one of two
// files written together, whose write got past both files (the partner's journal is gone and the
// file holds what the write made). Anything else stays for the file's next writer. Writes no
// byte of the file.
void removeFinishedJournal(const WriterLock& lock);

// For a writer about to read and then write a file: takes its lock, or raises Failure saying
// that another writer is at work and nothing was written; then settles a write cut short as
// rollBackUnfinishedWrite does, telling `report` what it did.
[[nodiscard]] WriterLock lockForWriting(const std::filesystem::path& file, const std::string& what,
                                        const std::function<void(const std::string&)>& report);

// For a reader, which writes nothing: when a journal lies beside the file, tells `report` that
// a write into it was cut short (or is running now), that it may be half written and how to
// put it back, or that the journal does not match it; the file is then read as it is.
void warnOfUnfinishedWrite(const std::filesystem::path& file, const std::string& what,
                           const std::function<void(const std::string&)>& report);

} // namespace kavrell
