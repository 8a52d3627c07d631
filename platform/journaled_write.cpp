// SPDX-License-Identifier: GPL-3.0-or-later
#include "journaled_write.h"

#include "failure.h"
#include "rollback_journal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>

namespace kavrell {

namespace fs = std::filesystem;

namespace {

// A path in a message, as UTF-8 like every text of the program (on Windows, string() would
// turn it into the system's code page, or fail on a name that the page cannot hold).
std::string quoted(const fs::path& path) {
    const std::u8string text = path.u8string();
    return "\"" + std::string(text.begin(), text.end()) + "\"";
}

std::string journalName(const fs::path& file) {
    return "the journal " + quoted(journalOf(file));
}

void removeJournal(const fs::path& file) {
    std::error_code ignored;
    fs::remove(journalOf(file), ignored);
    flushFolderOf(file);
}

// The old bytes of the places, as the file holds them now: taken from `held` when the file is
// known to hold those bytes, read from the file otherwise.
JournalContents oldBytesAt(const WritableFile& file, const std::vector<ByteRange>& places,
                           const ByteSpan* held) {
    JournalContents old{file.size(), {}};
    for (const ByteRange& place : places) {
        if (place.offset >= old.size || place.length <= 0)
            continue;
        const long long length = std::min(place.length, old.size - place.offset);
        if (held) {
            const ByteSpan bytes = held->subspan(static_cast<std::size_t>(place.offset),
                                                 static_cast<std::size_t>(length));
            old.places.push_back({place.offset, Bytes(bytes.begin(), bytes.end())});
        } else {
            old.places.push_back({place.offset, file.readAt(place.offset, length)});
        }
    }
    return old;
}

[[noreturn]] void nothingWritten(const Failure& failure, const std::string& what) {
    throw Failure(std::string(failure.what()) + " Nothing was written into " + what +
                  ": it is as it was.");
}

// Step 2: the journal, flushed, before the first byte of the file changes. A journal that
// cannot be finished is removed: the file is untouched.
void writeJournal(const fs::path& file, const std::string& what, const JournalContents& old) {
    try {
        WritableFile journal(journalOf(file), journalName(file) + " of " + what,
                             WritableFile::Mode::New);
        journal.writeAt(0, encodeJournal(old));
        journal.flush();
        journal.close();
        flushFolderOf(file);
    } catch (const Failure& failure) {
        removeJournal(file);
        nothingWritten(failure, what);
    }
}

// The file open for writing, and its old bytes at the places: nothing is written yet.
std::unique_ptr<WritableFile> openToWrite(const fs::path& path, const std::string& what,
                                          const std::vector<ByteRange>& places,
                                          const ByteSpan* held, JournalContents& old) {
    try {
        auto file = std::make_unique<WritableFile>(path, what, WritableFile::Mode::Existing);
        if (held && file->size() != static_cast<long long>(held->size()))
            held = nullptr; // not the bytes held after all: the file's own are read
        old = oldBytesAt(*file, places, held);
        return file;
    } catch (const Failure& failure) {
        nothingWritten(failure, what);
    }
}

// The file as the journal keeps it: its old size first (which frees what a write appended, on
// a full disk too), then its old bytes.
void putBack(WritableFile& file, const JournalContents& old) {
    file.resize(old.size);
    for (const OldBytes& place : old.places)
        file.writeAt(place.offset, place.bytes);
    file.flush();
}

// After a failed write: puts the file back and says what it is now.
std::string undo(WritableFile& file, const fs::path& path, const std::string& what,
                 const JournalContents& old) {
    try {
        putBack(file, old);
        removeJournal(path);
        return "The write was undone: " + what + " is as it was before it, byte for byte.";
    } catch (const Failure& failure) {
        fs::path original = path;
        original += ".orig";
        return "The write could not be undone (" + std::string(failure.what()) +
               "), so the file may be half written. Its old bytes are kept in " +
               journalName(path) +
               ": the next command of kavrell-data or writing click of the editor on this file "
               "puts them back. Do not remove that journal; " +
               quoted(original) + ", where it exists, holds the game's original.";
    }
}

// Step 4. A journal left behind would undo this write at the next command: when it cannot be
// removed, it is emptied (an empty journal is no journal), and when that fails too, the
// player is told.
void finish(const fs::path& file, const std::string& what) {
    std::error_code error;
    fs::remove(journalOf(file), error);
    if (error) {
        fs::resize_file(journalOf(file), 0, error);
        if (error)
            throw Failure("The write into " + what + " is complete, but " + journalName(file) +
                          " cannot be removed: " + error.message() +
                          ". Remove it by hand before the file is used again: the next command "
                          "would undo the write.");
    }
    flushFolderOf(file);
}

// Differing bytes at most this far apart are written as one run, the unchanged bytes between
// them with the values they already hold: an import that changes one field of every unit then
// makes one write and one journal entry instead of one for each of 32767 records.
constexpr long long kGapWrittenThrough = 256;

// The first offset from `at` on where `wanted` differs from `old` or lies past its end: equal
// stretches, most of a file, are passed over a block at a time.
std::size_t nextDifference(ByteSpan old, ByteSpan wanted, std::size_t at) {
    constexpr std::size_t kBlock = 64;
    const std::size_t common = std::min(old.size(), wanted.size());
    while (at + kBlock <= common && std::memcmp(old.data() + at, wanted.data() + at, kBlock) == 0)
        at += kBlock;
    while (at < common && old[at] == wanted[at])
        ++at;
    return at;
}

// The runs of bytes in which `wanted` differs from `old`, or lies past its end, joined across
// short gaps of equal bytes; `differing` counts the bytes that differ.
std::vector<ByteRange> differingRuns(ByteSpan old, ByteSpan wanted, std::size_t& differing) {
    std::vector<ByteRange> runs;
    differing = 0;
    for (std::size_t at = nextDifference(old, wanted, 0); at < wanted.size();
         at = nextDifference(old, wanted, at + 1)) {
        ++differing;
        const auto offset = static_cast<long long>(at);
        if (!runs.empty() &&
            offset - (runs.back().offset + runs.back().length) <= kGapWrittenThrough)
            runs.back().length = offset + 1 - runs.back().offset;
        else
            runs.push_back({offset, 1});
    }
    return runs;
}

// Whether the file holds `asRead` still: mapped where the system allows, not read into a copy.
bool holdsStill(const fs::path& file, const std::string& what, ByteSpan asRead) {
    std::string error;
    const std::shared_ptr<const FileContents> now = FileContents::open(file, &error);
    if (!now)
        throw Failure("Cannot read " + what + ": " + error + ".");
    return std::ranges::equal(now->bytes(), asRead);
}

// The steps of writeOldOrNew; `held`, when given, is what the file is known to hold.
void writeJournaled(const WriterLock& lock, const std::string& what,
                    const std::vector<ByteRange>& places, const ByteSpan* held,
                    const std::function<void(WritableFile&)>& write) {
    if (const std::optional<std::string> rolledBack = rollBackUnfinishedWrite(lock, what))
        throw Failure(*rolledBack + " Nothing was written now: try again.");
    const fs::path& path = lock.file();
    JournalContents old;
    const std::unique_ptr<WritableFile> file = openToWrite(path, what, places, held, old);
    writeJournal(path, what, old);
    try {
        write(*file);
        file->flush();
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + " " + undo(*file, path, what, old));
    } catch (...) {
        (void)undo(*file, path, what, old);
        throw;
    }
    finish(path, what);
}

} // namespace

void writeOldOrNew(const WriterLock& lock, const std::string& what,
                   const std::vector<ByteRange>& places,
                   const std::function<void(WritableFile&)>& write) {
    writeJournaled(lock, what, places, nullptr, write);
}

std::size_t applyChangedBytes(const WriterLock& lock, const std::string& what, ByteSpan asRead,
                              ByteSpan wanted) {
    if (!holdsStill(lock.file(), what, asRead))
        throw Failure("Nothing was written into " + what +
                      ": another program changed it after it was read. Run the command again on "
                      "the file as it is now.");
    std::size_t differing = 0;
    std::vector<ByteRange> places = differingRuns(asRead, wanted, differing);
    const auto oldSize = static_cast<long long>(asRead.size());
    const auto newSize = static_cast<long long>(wanted.size());
    if (newSize < oldSize)
        places.push_back({newSize, oldSize - newSize});
    if (places.empty())
        return 0;
    // The file holds `asRead`, checked above under the lock: the journal takes its old bytes
    // from there rather than reading them again.
    writeJournaled(lock, what, places, &asRead, [&](WritableFile& file) {
        for (const ByteRange& run : places)
            if (run.offset < newSize)
                file.writeAt(run.offset, wanted.subspan(static_cast<std::size_t>(run.offset),
                                                        static_cast<std::size_t>(run.length)));
        if (newSize < oldSize)
            file.resize(newSize);
    });
    return differing;
}

std::optional<std::string> rollBackUnfinishedWrite(const WriterLock& lock,
                                                   const std::string& what) {
    const fs::path& path = lock.file();
    const fs::path journal = journalOf(path);
    std::error_code error;
    if (!fs::is_regular_file(journal, error))
        return std::nullopt;
    std::string reason;
    const std::optional<Bytes> bytes = readWholeFile(journal, &reason);
    if (!bytes)
        throw Failure("A write into " + what + " was cut short, and " + journalName(path) +
                      " that would put it back cannot be read: " + reason + ".");
    const std::optional<JournalContents> old = decodeJournal(*bytes);
    if (!old) {
        removeJournal(path);
        return "A write into " + what + " was cut short before it began; its unfinished journal " +
               quoted(journalOf(path)) + " was removed. The file was not changed.";
    }
    try {
        WritableFile file(path, what, WritableFile::Mode::Existing);
        putBack(file, *old);
    } catch (const Failure& failure) {
        throw Failure("A write into " + what + " was cut short, and it cannot be put back from " +
                      journalName(path) + ": " + failure.what() +
                      " The journal stays for the next try.");
    }
    removeJournal(path);
    return "A write into " + what + " was cut short; the file was put back as it was before " +
           "that write, from " + journalName(path) + ".";
}

WriterLock lockForWriting(const fs::path& file, const std::string& what,
                          const std::function<void(const std::string&)>& report) {
    std::optional<WriterLock> lock = WriterLock::tryTake(file, what);
    if (!lock)
        throw Failure("Nothing was written into " + what +
                      ": another program is writing it now (kavrell-data, or the editor). Try "
                      "again when it has finished.");
    if (const std::optional<std::string> done = rollBackUnfinishedWrite(*lock, what))
        report(*done);
    return std::move(*lock);
}

void rollBackBeforeReading(const fs::path& file, const std::string& what,
                           const std::function<void(const std::string&)>& report) {
    std::error_code error;
    if (!fs::exists(journalOf(file), error))
        return;
    const std::optional<WriterLock> lock = WriterLock::tryTake(file, what);
    if (!lock) {
        report("Another program is writing " + what +
               " now; what is read of it may be half written.");
        return;
    }
    if (const std::optional<std::string> done = rollBackUnfinishedWrite(*lock, what))
        report(*done);
}

} // namespace kavrell
