// SPDX-License-Identifier: GPL-3.0-or-later
#include "journaled_write.h"

#include "differing_bytes.h"
#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <variant>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kavrell {

namespace fs = std::filesystem;

namespace {

// A path in a message, as UTF-8 like every text of the program (on Windows, string() would
// turn it into the system's code page, or fail on a name that the page cannot hold).
std::string quoted(const fs::path& path) {
    const std::u8string text = path.u8string();
    return "\"" + std::string(text.begin(), text.end()) + "\"";
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path named = file;
    named += suffix;
    return named;
}

std::string journalName(const fs::path& file) {
    return "the journal " + quoted(journalOf(file));
}

std::string whereTheOriginalIs(const fs::path& file) {
    return quoted(withSuffix(file, ".orig")) + ", where it exists, holds the game's original";
}

// The journal under its name while it is written: it names no journal until it is whole.
fs::path unfinishedJournalOf(const fs::path& file) {
    return withSuffix(journalOf(file), ".new");
}

// Gives the finished journal its name, never over anything that stands there already.
std::optional<std::string> nameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return std::system_category().message(static_cast<int>(GetLastError()));
#else
    if (::link(from.c_str(), to.c_str()) == 0) {
        std::error_code ignored;
        fs::remove(from, ignored);
        return std::nullopt;
    }
    if (errno == EEXIST)
        return std::strerror(errno);
    // A file system without hard links (FAT): renamed, when nothing stands at the name.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        return std::strerror(EEXIST);
    fs::rename(from, to, error);
    return error ? std::optional<std::string>(error.message()) : std::nullopt;
#endif
}

[[noreturn]] void nothingWritten(const Failure& failure, const std::string& what) {
    throw Failure(std::string(failure.what()) + " Nothing was written into " + what +
                  ": it is as it was.");
}

// Step 2: the journal, flushed and named, before the first byte of the file changes. A journal
// that cannot be finished is removed under its unfinished name: the file is untouched.
void writeJournal(const fs::path& file, const std::string& what, const JournalContents& journal) {
    const fs::path unfinished = unfinishedJournalOf(file);
    try {
        WritableFile out(unfinished, journalName(file) + " of " + what,
                         WritableFile::Mode::CreateNew);
        out.writeAt(0, encodeJournal(journal));
        out.flush();
        out.close();
        if (const std::optional<std::string> reason =
                nameWithoutReplacing(unfinished, journalOf(file)))
            throw Failure("Cannot name " + journalName(file) + " of " + what + ": " + *reason +
                          ".");
        flushFolderOf(file);
    } catch (const Failure& failure) {
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(unfinished, ignored)))
            fs::remove(unfinished, ignored);
        nothingWritten(failure, what);
    }
}

// Removes the journal once the file holds what it should; the message says why it could not.
std::optional<std::string> removeJournal(const fs::path& file) {
    std::error_code error;
    fs::remove(journalOf(file), error);
    if (error)
        return error.message();
    flushFolderOf(file);
    return std::nullopt;
}

// The file as the journal keeps it: its old size first (which frees what a write appended, on
// a full disk too), then its old bytes.
void putBack(WritableFile& file, const JournalContents& journal) {
    file.resize(journal.oldSize);
    for (const JournalPlace& place : journal.places)
        file.writeAt(place.offset, place.old);
    file.flush();
}

// After a failed write: puts the file back and says what it is now.
std::string undo(WritableFile& file, const fs::path& path, const std::string& what,
                 const JournalContents& journal) {
    try {
        putBack(file, journal);
    } catch (const Failure& failure) {
        return "The write could not be undone (" + std::string(failure.what()) +
               "), so the file may be half written. Its old bytes are kept in " +
               journalName(path) +
               ": the next writing command of kavrell-data or writing click of the editor on "
               "this file puts them back. Do not remove that journal; " +
               whereTheOriginalIs(path) + ".";
    }
    if (const std::optional<std::string> reason = removeJournal(path))
        return "The write was undone: " + what + " is as it was before it, byte for byte; but " +
               journalName(path) + " cannot be removed (" + *reason +
               "): remove it by hand before the file is written again.";
    return "The write was undone: " + what + " is as it was before it, byte for byte.";
}

// Step 4. A journal left behind matches the new file too: when it cannot be removed, it is
// emptied (an empty journal is no journal), and when that fails too, the player is told.
void finish(const fs::path& file, const std::string& what) {
    if (!removeJournal(file))
        return;
    std::error_code error;
    fs::resize_file(journalOf(file), 0, error);
    if (error)
        throw Failure("The write into " + what + " is complete, but " + journalName(file) +
                      " cannot be removed: " + error.message() +
                      ". Remove it by hand before the file is written again.");
    flushFolderOf(file);
}

// Differing bytes at most this far apart are written as one run, the unchanged bytes between
// them with the values they already hold: an import that changes one field of every unit then
// makes one write and one journal entry instead of one for each of 32767 records.
constexpr long long kGapWrittenThrough = 256;

// The runs of bytes to write so that the file holds `wanted` where it held `old`: where they
// differ or `wanted` lies past the end of `old`, joined across short gaps of equal bytes;
// `differing` counts the bytes that differ.
std::vector<ByteRange> runsToWrite(ByteSpan old, ByteSpan wanted, std::size_t& differing) {
    std::vector<ByteRange> runs;
    differing = 0;
    const std::size_t end = wanted.size();
    for (std::size_t at = nextDifference(old, wanted, 0, end); at < end;
         at = nextDifference(old, wanted, at + 1, end)) {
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

// Whether the file holds `asRead` still.
bool holdsStill(const fs::path& file, const std::string& what, ByteSpan asRead) {
    std::string error;
    const std::shared_ptr<const FileContents> now = FileContents::open(file, &error);
    if (!now)
        throw Failure("Cannot read " + what + ": " + error + ".");
    return std::ranges::equal(now->bytes(), asRead);
}

// Steps 2 to 4 for a file known to hold `before` under the lock, to hold `after`, changed only
// at `places` and in its size: the bytes of `after` are written at the places.
void writeJournaled(const WriterLock& lock, const std::string& what,
                    const std::vector<ByteRange>& places, ByteSpan before, ByteSpan after) {
    if (const std::optional<std::string> settled = rollBackUnfinishedWrite(lock, what))
        throw Failure(*settled + " Nothing was written now: try again.");
    const fs::path& path = lock.file();
    const JournalContents journal = journalOfWrite(before, after, places);
    std::unique_ptr<WritableFile> file;
    try {
        file = std::make_unique<WritableFile>(path, what, WritableFile::Mode::Existing);
    } catch (const Failure& failure) {
        nothingWritten(failure, what);
    }
    writeJournal(path, what, journal);
    try {
        // Lengthened first, so that a write cut short leaves the file at its old size or its new
        // one, never between: the journal checks the size.
        if (journal.newSize > journal.oldSize)
            file->resize(journal.newSize);
        for (const ByteRange& run : places)
            if (run.offset < journal.newSize)
                file->writeAt(run.offset,
                              after.subspan(static_cast<std::size_t>(run.offset),
                                            static_cast<std::size_t>(std::min(
                                                run.length, journal.newSize - run.offset))));
        if (journal.newSize < journal.oldSize)
            file->resize(journal.newSize);
        file->flush();
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + " " + undo(*file, path, what, journal));
    } catch (...) {
        (void)undo(*file, path, what, journal);
        throw;
    }
    finish(path, what);
}

// What stands beside a file at its journal's name.
struct NoJournal {};
struct NotAJournalFile {
    std::string what; // "a link", "a folder"
};
struct UnusableJournal {
    std::string reason;
};
struct StaleJournal {};
struct MatchingJournal {
    JournalContents journal;
};
using JournalFound =
    std::variant<NoJournal, NotAJournalFile, UnusableJournal, StaleJournal, MatchingJournal>;

// Looks at the journal and the file, reading both and writing nothing.
JournalFound findJournal(const fs::path& file) {
    const fs::path journal = journalOf(file);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(journal, error);
    if (!fs::exists(status))
        return NoJournal{};
    if (fs::is_symlink(status))
        return NotAJournalFile{"a link"};
    if (!fs::is_regular_file(status))
        return NotAJournalFile{fs::is_directory(status) ? "a folder" : "not a file"};
    std::string reason;
    const std::optional<Bytes> bytes = readWholeFile(journal, &reason);
    if (!bytes)
        return UnusableJournal{"it cannot be read: " + reason};
    if (bytes->empty())
        return NoJournal{}; // emptied by a write that could not remove it: it keeps nothing
    std::variant<JournalContents, JournalDamage> decoded = decodeJournal(*bytes);
    if (const auto* damage = std::get_if<JournalDamage>(&decoded))
        return UnusableJournal{damage->reason};
    const std::optional<Bytes> now = readWholeFile(file, &reason);
    if (!now)
        return UnusableJournal{"the file it belongs to cannot be read: " + reason};
    auto& contents = std::get<JournalContents>(decoded);
    if (!rolledBack(contents, *now))
        return StaleJournal{};
    return MatchingJournal{std::move(contents)};
}

std::string cutShort(const std::string& what) {
    return "A write into " + what + " was cut short";
}

std::string halfWritten(const fs::path& file, const std::string& what) {
    return what + " may be half written; " + whereTheOriginalIs(file) + ".";
}

// The journal kept under a name that says it no longer belongs to the file, never over an
// earlier one.
fs::path staleName(const fs::path& file) {
    fs::path stale = withSuffix(journalOf(file), ".stale");
    std::error_code error;
    for (int count = 2; fs::exists(fs::symlink_status(stale, error)); ++count)
        stale = withSuffix(journalOf(file), (".stale" + std::to_string(count)).c_str());
    return stale;
}

std::string staleJournal(const fs::path& file, const std::string& what) {
    return journalName(file) + " beside " + what +
           " does not match the file as it is now (it was restored, edited or replaced since "
           "the write it kept was cut short), so nothing was put back: the file is left as it is";
}

// A journal's leftover under its unfinished name: the file was never touched while it stood.
void removeUnfinishedJournal(const fs::path& file) {
    const fs::path unfinished = unfinishedJournalOf(file);
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(unfinished, error)))
        fs::remove(unfinished, error);
}

} // namespace

void writeOldOrNew(const WriterLock& lock, const std::string& what,
                   const std::vector<ByteRange>& places, const std::function<void(Bytes&)>& plan) {
    Bytes before;
    try {
        const WritableFile file(lock.file(), what, WritableFile::Mode::Existing);
        before = file.readAt(0, file.size());
    } catch (const Failure& failure) {
        nothingWritten(failure, what);
    }
    Bytes after = before;
    plan(after);
    for (std::size_t at = 0; at < std::max(before.size(), after.size()); ++at) {
        const bool changed = at >= before.size() || at >= after.size() || before[at] != after[at];
        const auto offset = static_cast<long long>(at);
        const bool inPlace = std::ranges::any_of(places, [&](const ByteRange& place) {
            return offset >= place.offset && offset < place.offset + place.length;
        });
        if (changed && !inPlace && at < before.size())
            throw std::logic_error("a journaled write changes a byte outside its places");
    }
    writeJournaled(lock, what, places, before, after);
}

std::size_t applyChangedBytes(const WriterLock& lock, const std::string& what, ByteSpan asRead,
                              ByteSpan wanted) {
    if (!holdsStill(lock.file(), what, asRead))
        throw Failure("Nothing was written into " + what +
                      ": another program changed it after it was read. Run the command again on "
                      "the file as it is now.");
    std::size_t differing = 0;
    std::vector<ByteRange> places = runsToWrite(asRead, wanted, differing);
    const auto oldSize = static_cast<long long>(asRead.size());
    const auto newSize = static_cast<long long>(wanted.size());
    if (newSize < oldSize)
        places.push_back({newSize, oldSize - newSize});
    if (places.empty())
        return 0;
    writeJournaled(lock, what, places, asRead, wanted);
    return differing;
}

std::optional<std::string> rollBackUnfinishedWrite(const WriterLock& lock,
                                                   const std::string& what) {
    const fs::path& path = lock.file();
    removeUnfinishedJournal(path);
    const JournalFound found = findJournal(path);
    if (std::holds_alternative<NoJournal>(found)) {
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(journalOf(path), ignored)))
            fs::remove(journalOf(path), ignored); // an emptied one, which would block the next
        return std::nullopt;
    }
    if (const auto* other = std::get_if<NotAJournalFile>(&found))
        throw Failure("Nothing was written into " + what + ": " + quoted(journalOf(path)) +
                      ", where its journal goes, is " + other->what +
                      ". Remove it or move it away, then try again.");
    if (const auto* unusable = std::get_if<UnusableJournal>(&found))
        throw Failure(cutShort(what) + ", and " + journalName(path) +
                      " cannot be used: " + unusable->reason + ". " + halfWritten(path, what) +
                      " Nothing was written, and the journal is kept: compare the file with the "
                      "original (kavrell-data diff), and remove the journal by hand once the "
                      "file is as it should be.");
    if (std::holds_alternative<StaleJournal>(found)) {
        const fs::path stale = staleName(path);
        std::error_code error;
        fs::rename(journalOf(path), stale, error);
        if (error)
            throw Failure(staleJournal(path, what) + ". It cannot be renamed to " + quoted(stale) +
                          " (" + error.message() + "), so nothing was written.");
        flushFolderOf(path);
        return staleJournal(path, what) + ". The journal is kept as " + quoted(stale) + "; " +
               whereTheOriginalIs(path) + ".";
    }
    const JournalContents& journal = std::get<MatchingJournal>(found).journal;
    try {
        WritableFile file(path, what, WritableFile::Mode::Existing);
        putBack(file, journal);
    } catch (const Failure& failure) {
        throw Failure(cutShort(what) + ", and it cannot be put back from " + journalName(path) +
                      ": " + failure.what() + " The journal stays for the next try.");
    }
    if (const std::optional<std::string> reason = removeJournal(path))
        throw Failure(cutShort(what) + "; the file was put back as it was before that write, but " +
                      journalName(path) + " cannot be removed (" + *reason +
                      "). Nothing was written now: remove the journal by hand.");
    return cutShort(what) + "; the file was put back as it was before that write, from " +
           journalName(path) + ".";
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

void warnOfUnfinishedWrite(const fs::path& file, const std::string& what,
                           const std::function<void(const std::string&)>& report) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(journalOf(file), error)))
        return;
    const std::optional<WriterLock> lock = WriterLock::tryTake(file, what);
    if (!lock) {
        report("Another program is writing " + what +
               " now; what is read of it may be half written.");
        return;
    }
    const std::string readAsItIs = " It is read as it is; a command that only reads changes "
                                   "nothing.";
    const JournalFound found = findJournal(file);
    if (std::holds_alternative<NoJournal>(found))
        return;
    if (const auto* other = std::get_if<NotAJournalFile>(&found)) {
        report(quoted(journalOf(file)) + ", where the journal of " + what + " goes, is " +
               other->what + ": no write into the file is possible until it is removed." +
               readAsItIs);
        return;
    }
    if (const auto* unusable = std::get_if<UnusableJournal>(&found)) {
        report(cutShort(what) + ", and " + journalName(file) + " cannot be used: " +
               unusable->reason + ". " + halfWritten(file, what) + readAsItIs +
               " The journal is kept: compare the file with the original (kavrell-data diff), and "
               "remove the journal by hand once the file is as it should be.");
        return;
    }
    if (std::holds_alternative<StaleJournal>(found)) {
        report(staleJournal(file, what) + "." + readAsItIs +
               " The next write renames the "
               "journal to " +
               quoted(withSuffix(journalOf(file), ".stale")) + "; " + whereTheOriginalIs(file) +
               ".");
        return;
    }
    report(cutShort(what) + ": " + halfWritten(file, what) + readAsItIs +
           " The next writing command of kavrell-data on the file (import-units, import-lists, "
           "merge into it) or a writing click of the editor (for the equipment file, already Open "
           "File) puts it back from " +
           journalName(file) + ".");
}

} // namespace kavrell
