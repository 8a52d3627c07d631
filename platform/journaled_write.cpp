// SPDX-License-Identifier: GPL-3.0-or-later
#include "journaled_write.h"

#include "differing_bytes.h"
#include "failure.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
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
        file.writeAt(place.offset, oldBytesOf(journal, place));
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

// A write planned from the bytes as read and as wanted: the runs to write, and how many bytes
// differ. Raises Failure, after writing nothing, when the file no longer holds what was read.
struct PlannedWrite {
    std::vector<ByteRange> places;
    std::size_t differing = 0;
};

PlannedWrite planWrite(const FileChange& change) {
    if (!holdsStill(change.lock.file(), change.what, change.asRead))
        throw Failure("Nothing was written into " + change.what +
                      ": another program changed it after it was read. Run the command again on "
                      "the file as it is now.");
    PlannedWrite write;
    write.places = runsToWrite(change.asRead, change.wanted, write.differing);
    const auto oldSize = static_cast<long long>(change.asRead.size());
    const auto newSize = static_cast<long long>(change.wanted.size());
    if (newSize < oldSize)
        write.places.push_back({newSize, oldSize - newSize});
    return write;
}

// The file opened for step 3, before anything is written: when it cannot be, nothing was.
std::unique_ptr<WritableFile> openToWrite(const fs::path& path, const std::string& what) {
    try {
        return std::make_unique<WritableFile>(path, what, WritableFile::Mode::Existing);
    } catch (const Failure& failure) {
        nothingWritten(failure, what);
    }
}

// Step 3: the bytes of `after` at the places, the file sized and flushed.
void writePlaces(WritableFile& file, const JournalContents& journal,
                 const std::vector<ByteRange>& places, ByteSpan after) {
    // Lengthened first, so that a write cut short leaves the file at its old size or its new
    // one, never between: the journal checks the size.
    if (journal.newSize > journal.oldSize)
        file.resize(journal.newSize);
    for (const ByteRange& run : places)
        if (run.offset < journal.newSize)
            file.writeAt(run.offset, after.subspan(static_cast<std::size_t>(run.offset),
                                                   static_cast<std::size_t>(std::min(
                                                       run.length, journal.newSize - run.offset))));
    if (journal.newSize < journal.oldSize)
        file.resize(journal.newSize);
    file.flush();
}

// Settles what a write cut short left, before a new write: when there was something, nothing
// is written now.
void settleBeforeWriting(const WriterLock& lock, const std::string& what) {
    if (const std::optional<std::string> settled = rollBackUnfinishedWrite(lock, what))
        throw Failure(*settled + " Nothing was written now: try again.");
}

// Steps 2 to 4 for a file known to hold `before` under the lock, to hold `after`, changed only
// at `places` and in its size: the bytes of `after` are written at the places.
void writeJournaled(const WriterLock& lock, const std::string& what,
                    const std::vector<ByteRange>& places, ByteSpan before, ByteSpan after) {
    settleBeforeWriting(lock, what);
    const fs::path& path = lock.file();
    const JournalContents journal = journalOfWrite(before, after, places);
    const std::unique_ptr<WritableFile> file = openToWrite(path, what);
    writeJournal(path, what, journal);
    try {
        writePlaces(*file, journal, places, after);
    } catch (const Failure& failure) {
        throw Failure(std::string(failure.what()) + " " + undo(*file, path, what, journal));
    } catch (...) {
        (void)undo(*file, path, what, journal);
        throw;
    }
    finish(path, what);
}

// The partner of a journal kept beside `file`, as a path on disk.
fs::path partnerOf(const fs::path& file, const JournalPartner& partner) {
    const std::u8string text(partner.path.begin(), partner.path.end());
    return (fs::absolute(file).parent_path() / fs::path(text)).lexically_normal();
}

// How a journal names `partner`: relative to the folder of `file`, so that the pair survives a
// game folder moved whole, or else as it is.
std::string partnerName(const fs::path& file, const fs::path& partner) {
    fs::path named = fs::absolute(partner).lexically_relative(fs::absolute(file).parent_path());
    if (named.empty())
        named = fs::absolute(partner);
    const std::u8string text = named.u8string();
    return std::string(text.begin(), text.end());
}

// The token that tells this pair's journals from any other's.
std::uint64_t newPairToken() {
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

// What stands beside a file at its journal's name.
struct NoJournal {};
struct NotAJournalFile {
    std::string what; // "a link", "a folder"
};
struct UnusableJournal {
    std::string reason;
};
// For a journal of one of two files written together: whether the other file's journal of
// the same write still stands, so that the two are settled together.
struct StaleJournal {
    std::optional<fs::path> unfinishedPartner;
};
struct MatchingJournal {
    JournalContents journal;
    std::optional<fs::path> unfinishedPartner;
};
// The journal of one of two files written together, whose partner's journal is gone: the
// write got past both files, and this one holds what it made. It keeps nothing.
struct FinishedJournal {};
using JournalFound = std::variant<NoJournal, NotAJournalFile, UnusableJournal, StaleJournal,
                                  MatchingJournal, FinishedJournal>;

// What stands at the journal's name of a partner file, read only.
struct PartnerJournal {
    bool unfinished = false;           // the journal of the same write
    std::optional<std::string> damage; // something there that cannot be told
};

PartnerJournal lookAtPartner(const fs::path& partner, std::uint64_t token) {
    const fs::path journal = journalOf(partner);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(journal, error);
    if (!fs::exists(status))
        return {};
    if (!fs::is_regular_file(status))
        return {false, quoted(journal) + " is not a file"};
    std::string reason;
    const std::optional<Bytes> bytes = readWholeFile(journal, &reason);
    if (!bytes)
        return {false, quoted(journal) + " cannot be read: " + reason};
    if (bytes->empty())
        return {};
    const std::variant<JournalContents, JournalDamage> decoded = decodeJournal(*bytes);
    if (const auto* damage = std::get_if<JournalDamage>(&decoded))
        return {false, quoted(journal) + " cannot be used: " + damage->reason};
    const std::optional<JournalPartner>& its = std::get<JournalContents>(decoded).partner;
    return {its && its->token == token, std::nullopt};
}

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
    std::optional<fs::path> unfinishedPartner;
    if (contents.partner) {
        // Two files written together are settled together: while the partner's journal of the
        // same write stands, neither file's write was finished. Once it is gone, a file that
        // holds what the write made was written whole, like its partner.
        const fs::path partner = partnerOf(file, *contents.partner);
        const PartnerJournal other = lookAtPartner(partner, contents.partner->token);
        if (other.damage)
            return UnusableJournal{"it was written together with " + quoted(partner) + ", and " +
                                   *other.damage};
        if (other.unfinished)
            unfinishedPartner = partner;
        else if (holdsWhatTheWriteMade(contents, *now))
            return FinishedJournal{};
    }
    if (!rolledBack(contents, *now))
        return StaleJournal{unfinishedPartner};
    return MatchingJournal{std::move(contents), unfinishedPartner};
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

// Raises Failure, after writing nothing, for what cannot be acted on at the journal's name.
void refuseUnusable(const fs::path& path, const std::string& what, const JournalFound& found) {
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
}

std::optional<fs::path> unfinishedPartnerOf(const JournalFound& found) {
    if (const auto* stale = std::get_if<StaleJournal>(&found))
        return stale->unfinishedPartner;
    if (const auto* matching = std::get_if<MatchingJournal>(&found))
        return matching->unfinishedPartner;
    return std::nullopt;
}

// The file put back from a journal that matches it; the journal stays until settled() removes
// it.
void putBackFrom(const fs::path& path, const std::string& what, const JournalContents& journal) {
    try {
        WritableFile file(path, what, WritableFile::Mode::Existing);
        putBack(file, journal);
    } catch (const Failure& failure) {
        throw Failure(cutShort(what) + ", and it cannot be put back from " + journalName(path) +
                      ": " + failure.what() + " The journal stays for the next try.");
    }
}

// The journal of a file put back is removed; a stale one is kept under its own name.
std::string settled(const fs::path& path, const std::string& what, const JournalFound& found) {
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
    if (const std::optional<std::string> reason = removeJournal(path))
        throw Failure(cutShort(what) + "; the file was put back as it was before that write, but " +
                      journalName(path) + " cannot be removed (" + *reason +
                      "). Nothing was written now: remove the journal by hand.");
    return cutShort(what) + "; the file was put back as it was before that write, from " +
           journalName(path) + ".";
}

// A write into two files cut short: both are put back (each only from a journal that matches
// it) before either journal is removed, so that a kill meanwhile leaves both journals for the
// next writer. The partner's journal goes first: the one left then finds its partner's gone
// and its own file old, which it puts back again, harmlessly.
std::string settleTogether(const fs::path& path, const std::string& what, const JournalFound& found,
                           const fs::path& partner) {
    const std::string partnerWhat = "the file " + quoted(partner);
    const std::optional<WriterLock> partnerLock = WriterLock::tryTake(partner, partnerWhat);
    if (!partnerLock)
        throw Failure("Nothing was written into " + what + ": a write into it and " + partnerWhat +
                      " together was cut short, and another program is writing " + partnerWhat +
                      " now. Try again when it has finished.");
    removeUnfinishedJournal(partner);
    const JournalFound theirs = findJournal(partner);
    refuseUnusable(partner, partnerWhat, theirs);
    const bool together = unfinishedPartnerOf(theirs).has_value();
    if (const auto* matching = std::get_if<MatchingJournal>(&found))
        putBackFrom(path, what, matching->journal);
    if (!together)
        return settled(path, what, found);
    if (const auto* matching = std::get_if<MatchingJournal>(&theirs))
        putBackFrom(partner, partnerWhat, matching->journal);
    const std::string partnerSettled = settled(partner, partnerWhat, theirs);
    return settled(path, what, found) + " It was written together with " + partnerWhat + ": " +
           partnerSettled;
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
    const PlannedWrite write = planWrite({lock, what, asRead, wanted});
    if (write.places.empty())
        return 0;
    writeJournaled(lock, what, write.places, asRead, wanted);
    return write.differing;
}

std::array<std::size_t, 2> applyChangedBytesTogether(const FileChange& first,
                                                     const FileChange& second) {
    const std::array<PlannedWrite, 2> writes = {planWrite(first), planWrite(second)};
    if (writes[0].places.empty() || writes[1].places.empty())
        return {applyChangedBytes(first.lock, first.what, first.asRead, first.wanted),
                applyChangedBytes(second.lock, second.what, second.asRead, second.wanted)};
    const std::array<const FileChange*, 2> changes = {&first, &second};
    const std::uint64_t token = newPairToken();
    std::array<JournalContents, 2> journals;
    std::array<std::unique_ptr<WritableFile>, 2> files;
    for (std::size_t k = 0; k < 2; ++k) {
        const FileChange& change = *changes[k];
        const fs::path& partner = changes[1 - k]->lock.file();
        settleBeforeWriting(change.lock, change.what);
        journals[k] = journalOfWrite(change.asRead, change.wanted, writes[k].places);
        journals[k].partner = JournalPartner{token, fileChecksum(journals[k], change.wanted),
                                             partnerName(change.lock.file(), partner)};
        files[k] = openToWrite(change.lock.file(), change.what);
    }
    // Both journals stand before either file changes, and the second file's journal is removed
    // first: while both stand the next writer puts both files back, and once one is gone the
    // other's file holds what the write made, so its journal is merely removed.
    writeJournal(first.lock.file(), first.what, journals[0]);
    try {
        writeJournal(second.lock.file(), second.what, journals[1]);
    } catch (const Failure& failure) {
        if (removeJournal(first.lock.file()))
            throw Failure(std::string(failure.what()) + " Nothing was written into " + first.what +
                          " either, but " + journalName(first.lock.file()) +
                          " cannot be removed: the next write into it removes it.");
        throw Failure(std::string(failure.what()) + " Nothing was written into " + first.what +
                      " either.");
    }
    std::size_t written = 0;
    try {
        for (; written < 2; ++written)
            writePlaces(*files[written], journals[written], writes[written].places,
                        changes[written]->wanted);
    } catch (...) {
        // Both files put back, the second first: the first may be whole already.
        std::string said;
        for (std::size_t k = 2; k-- > 0;)
            said += " " + undo(*files[k], changes[k]->lock.file(), changes[k]->what, journals[k]);
        try {
            throw;
        } catch (const Failure& failure) {
            throw Failure(std::string(failure.what()) + said);
        }
    }
    finish(second.lock.file(), second.what);
    finish(first.lock.file(), first.what);
    return {writes[0].differing, writes[1].differing};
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
    if (std::holds_alternative<FinishedJournal>(found)) {
        if (const std::optional<std::string> reason = removeJournal(path))
            throw Failure("Nothing was written into " + what + ": " + journalName(path) +
                          ", left by a write that had finished, cannot be removed (" + *reason +
                          "). Remove it by hand, then try again.");
        return std::nullopt;
    }
    refuseUnusable(path, what, found);
    if (const std::optional<fs::path> partner = unfinishedPartnerOf(found))
        return settleTogether(path, what, found, *partner);
    if (const auto* matching = std::get_if<MatchingJournal>(&found))
        putBackFrom(path, what, matching->journal);
    return settled(path, what, found);
}

void removeFinishedJournal(const WriterLock& lock) {
    const fs::path& path = lock.file();
    if (std::holds_alternative<FinishedJournal>(findJournal(path)))
        (void)removeJournal(path); // one that stays is settled by the file's next writer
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

namespace {

// For a reader: the other file of a write into two files, which is put back with this one.
std::string togetherWith(const JournalFound& found) {
    const std::optional<fs::path> partner = unfinishedPartnerOf(found);
    if (!partner)
        return "";
    return " It was written together with the file " + quoted(*partner) +
           ", which may be half written too and is put back with it.";
}

} // namespace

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
    if (std::holds_alternative<NoJournal>(found) || std::holds_alternative<FinishedJournal>(found))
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
           journalName(file) + "." + togetherWith(found));
}

} // namespace kavrell
