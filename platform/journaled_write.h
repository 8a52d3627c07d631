// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"
#include "writable_file.h"
#include "writer_lock.h"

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
//   2. the file's size and its old bytes at every place about to change go into the journal
//      "<file>.journal" beside it (rollback_journal.h), which is flushed to the disk;
//   3. the new bytes are written in place, and the file is flushed;
//   4. the journal is removed: from this moment the file is new.
// When a write fails in step 3, the old bytes are put back at once, and the message says so.
// When the writer is stopped in step 3, the journal stays: the next writer or reader of the file
// (any command of kavrell-data, any writing click of the editor) finds it, takes the lock and
// puts the old bytes back. A journal cut short in step 2 fails its checksum; the file was not
// touched yet, and the journal is simply removed.

// A place of a file about to change: its bytes from `offset` on, `length` of them (those past
// the file's end have nothing to keep).
struct ByteRange {
    long long offset = 0;
    long long length = 0;
};

// Runs `write`, which changes the locked file only within `places` (or past its end), as one
// change: journal, write, flush, remove the journal. `write` gets the file open for writing; it
// may also write through other handles (the editor's channels), which the flush covers too.
// When `write` or the flush fails, the file is put back and the Failure raised says so, or says
// that it could not be and how to restore the file. `what` names the file for the player.
void writeOldOrNew(const WriterLock& lock, const std::string& what,
                   const std::vector<ByteRange>& places,
                   const std::function<void(WritableFile&)>& write);

// Changes the locked file, which held `asRead` when its writer read it, to hold `wanted`, as
// writeOldOrNew does: only the runs of bytes that differ are written (runs a few bytes apart as
// one, the bytes between them written again as they are), and the file lengthened or shortened
// to size. When the file no longer holds `asRead` (another program changed it
// since), nothing is written and a Failure says so. `asRead` must be the writer's own copy, not
// a view of the file that would follow its changes. Returns how many bytes differed.
std::size_t applyChangedBytes(const WriterLock& lock, const std::string& what, ByteSpan asRead,
                              ByteSpan wanted);

// Puts back the file whose write was cut short, from the journal beside it, under the lock.
// Says what it did in the player's words, or nothing when there was no journal. Raises Failure
// when the file cannot be put back; the journal then stays for the next try.
[[nodiscard]] std::optional<std::string> rollBackUnfinishedWrite(const WriterLock& lock,
                                                                 const std::string& what);

// For a writer about to read and then write a file: takes its lock, or raises Failure saying
// that another writer is at work and nothing was written; then puts back a write cut short,
// telling `report` what it did.
[[nodiscard]] WriterLock lockForWriting(const std::filesystem::path& file, const std::string& what,
                                        const std::function<void(const std::string&)>& report);

// For a reader: puts back a write cut short when no writer is at work on the file (telling
// `report`), or says through `report` that a writer is at work and the file may be half
// written while it reads.
void rollBackBeforeReading(const std::filesystem::path& file, const std::string& what,
                           const std::function<void(const std::string&)>& report);

} // namespace kavrell
