// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod_install.h"

#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "gamedata/mod_make.h"
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "platform/rollback_journal.h"
#include "platform/whole_file.h"
#include "platform/writable_file.h"
#include "platform/writer_lock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kavrell::data {

namespace {

namespace fs = std::filesystem;

// The bytes read as text, in place: the reader's values point into them.
std::string_view textOf(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string bytesText(std::size_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Whether a game file (resolved) holds what a write of mods left in it; true for a file that
// write did not touch.
bool holdsWritten(const std::optional<BaseFile>& written, const std::string& onDisk) {
    if (!written)
        return true;
    const std::optional<Bytes> bytes = readWholeFile(systemPath(onDisk));
    return bytes && baseFileOf(*bytes) == *written;
}

std::string resolvedOr(const std::string& typed, std::string_view defaultPath) {
    return resolvePath(typed.empty() ? defaultPath : typed);
}

// The prepared record named over the old one, once the game files hold what it says.
void nameRecord(const std::string& prepared, const std::string& recordPath) {
    std::error_code error;
    fs::rename(systemPath(prepared), systemPath(recordPath), error);
    if (error)
        throw Failure("The game files were written, but " + recordDescribed(recordPath) +
                      " cannot be replaced by \"" + prepared + "\": " + error.message() +
                      ". kavrell-data reads the new record from there until it can.");
    flushFolderOf(systemPath(recordPath));
}

// What a record prepared by a write of mods (see readRecordAt) says of the installation now.
struct PreparedRecord {
    enum class State {
        None,      // none lies there
        Holds,     // the game files hold what it says: the write ended before naming it
        Stale,     // they do not, or it cannot be read: the record beside it holds
        Unsettled, // a journal stands beside a file it wrote, whose next writer settles it
    };
    State state = State::None;
    ModRecord record; // when it holds
};

// Where the game files (resolved) stand against what a write of mods made of them.
PreparedRecord::State filesAgainst(const FilesWritten& written, const std::string& equipmentOnDisk,
                                   const std::string& gameOnDisk) {
    using State = PreparedRecord::State;
    const std::pair<const std::optional<BaseFile>*, const std::string*> files[] = {
        {&written.equipment, &equipmentOnDisk}, {&written.game, &gameOnDisk}};
    std::error_code ignored;
    for (const auto& [file, onDisk] : files)
        if (*file && fs::exists(journalOf(systemPath(*onDisk)), ignored))
            return State::Unsettled;
    for (const auto& [file, onDisk] : files)
        if (!holdsWritten(*file, *onDisk))
            return State::Stale;
    return State::Holds;
}

PreparedRecord preparedRecordAt(const InstallationPaths& paths, const std::optional<Bytes>& bytes) {
    using State = PreparedRecord::State;
    if (!bytes)
        return {};
    ModRecord record;
    try {
        record = readModRecord(textOf(*bytes), recordDescribed(preparedRecordOf(paths.record)));
    } catch (const Failure&) {
        // Not one this program prepared whole: it names the file only once it is written.
        return {State::Stale, {}};
    }
    const State state =
        filesAgainst(record.filesWritten, resolvedOr(paths.equipment, kDefaultEquipmentPath),
                     resolvedOr(paths.game, kDefaultGamePath));
    if (state != State::Holds)
        return {state, {}};
    return {State::Holds, std::move(record)};
}

// Which record counted as read, and its checksum: a writer checks, under the game files' locks,
// that the record it planned from still counts as it was.
std::string recordState(const std::optional<Bytes>& record, const std::optional<Bytes>& prepared,
                        PreparedRecord::State state) {
    if (state == PreparedRecord::State::Holds)
        return "prepared " + checksumOf(*prepared);
    return record ? "record " + checksumOf(*record) : "none";
}

// A prepared record left by a write of mods that was stopped: named over the old record where it
// counts, removed where it does not. Only while no writer holds the game files, so that a write
// running now keeps its own.
void settlePreparedRecord(const InstallationPaths& paths) {
    const std::string prepared = preparedRecordOf(paths.record);
    const std::optional<Bytes> bytes = readWholeFile(prepared);
    if (!bytes)
        return;
    std::vector<WriterLock> locks;
    try {
        for (const std::string& file : {resolvedOr(paths.equipment, kDefaultEquipmentPath),
                                        resolvedOr(paths.game, kDefaultGamePath)}) {
            std::optional<WriterLock> lock = WriterLock::tryTake(systemPath(file), file);
            if (!lock)
                return;
            locks.push_back(std::move(*lock));
        }
    } catch (const Failure&) {
        return; // left as it is: the record read counts it as it stands
    }
    PreparedRecord::State state = preparedRecordAt(paths, readWholeFile(prepared)).state;
    // A write into both files stopped between removing their two journals: the one left keeps
    // nothing. Removed, it no longer keeps the prepared record from counting for a writer of the
    // other file, which would otherwise write the old record over it and lose the mod.
    if (state == PreparedRecord::State::Unsettled) {
        for (const WriterLock& lock : locks)
            removeFinishedJournal(lock);
        state = preparedRecordAt(paths, readWholeFile(prepared)).state;
    }
    if (state == PreparedRecord::State::Holds)
        nameRecord(prepared, paths.record);
    else if (state == PreparedRecord::State::Stale) {
        std::error_code ignored;
        fs::remove(systemPath(prepared), ignored);
    }
}

} // namespace

void TextInPieces::writeText() {
    file_.writeAt(written_,
                  ByteSpan(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()));
    written_ += static_cast<long long>(text_.size());
    text_.clear();
}

namespace {

// A file written under a temporary name by `write`, flushed, then renamed over the old one.
void writeReplacing(const std::string& typed, const std::string& what,
                    const std::function<void(WritableFile&)>& write) {
    const fs::path path = systemPath(resolvePath(typed));
    fs::path partial = path;
    partial += ".tmp";
    // A leftover of a write cut short is removed; a link there is refused, never followed, so
    // that no file it points to is written and no link is put under the file's name.
    std::error_code leftover;
    if (fs::is_regular_file(fs::symlink_status(partial, leftover)))
        fs::remove(partial, leftover);
    auto file = std::make_unique<WritableFile>(partial, what + " \"" + typed + "\"",
                                               WritableFile::Mode::CreateNew);
    try {
        write(*file);
        file->flush();
        file->close();
    } catch (...) {
        // Whatever stopped the text, a file made in part is never left.
        file.reset(); // closed first: Windows removes no open file
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error)
        throw Failure("Cannot name " + what + " \"" + typed + "\": " + error.message() + ".");
    flushFolderOf(path);
}

} // namespace

void replaceFile(const std::string& typed, const std::string& what, const std::string& text) {
    writeReplacing(typed, what, [&text](WritableFile& file) {
        file.writeAt(0, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    });
}

void replaceFileInPieces(const std::string& typed, const std::string& what,
                         const std::function<void(TextInPieces&)>& make) {
    writeReplacing(typed, what, [&make](WritableFile& file) {
        TextInPieces pieces(file);
        make(pieces);
        pieces.writeText();
    });
}

std::string nowText() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(now - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

LoadedMod loadMod(const std::string& typed) {
    const NamedFile file = readNamedFile(typed, "the mod file", "");
    return {readMod(textOf(file.bytes), "the mod file \"" + typed + "\""), checksumOf(file.bytes),
            typed};
}

std::string recordDescribed(const std::string& path) {
    return "the record of applied mods \"" + path + "\"";
}

std::string recordBeside(const std::string& gameFile) {
    return (fs::absolute(systemPath(resolvePath(gameFile))).parent_path() / kRecordFileName)
        .string();
}

std::string preparedRecordOf(const std::string& recordPath) {
    return recordPath + ".next";
}

ModRecord readRecordAt(const InstallationPaths& paths, bool toWrite) {
    if (toWrite)
        settlePreparedRecord(paths);
    const std::optional<Bytes> bytes = readWholeFile(paths.record);
    const std::optional<Bytes> preparedBytes = readWholeFile(preparedRecordOf(paths.record));
    PreparedRecord prepared = preparedRecordAt(paths, preparedBytes);
    ModRecord record;
    if (prepared.state == PreparedRecord::State::Holds)
        record = std::move(prepared.record);
    else if (bytes)
        record = readModRecord(textOf(*bytes), recordDescribed(paths.record));
    record.readAs = recordState(bytes, preparedBytes, prepared.state);
    return record;
}

const AppliedMod* findApplied(const ModRecord& record, const LoadedMod& loaded) {
    const auto found =
        std::find_if(record.mods.begin(), record.mods.end(), [&](const AppliedMod& applied) {
            return applied.checksum == loaded.checksum;
        });
    return found == record.mods.end() ? nullptr : &*found;
}

std::vector<std::string> writtenLines(const Mod& written) {
    std::vector<std::string> lines;
    if (written.equipment) {
        for (const FieldChange& change : written.equipment->changes)
            lines.push_back(changeLine(change));
        for (const AppendedUnit& unit : written.equipment->appended)
            lines.push_back("unit " + std::to_string(unit.unit) + " \"" + decodeName(unit.record) +
                            "\" appended");
    }
    if (written.game)
        for (const ListChange& change : written.game->lists)
            lines.push_back(listChangeLine(change));
    return lines;
}

std::size_t writtenLineCount(const Mod& written) {
    std::size_t count = 0;
    if (written.equipment)
        count += written.equipment->changes.size() + written.equipment->appended.size();
    if (written.game)
        count += written.game->lists.size();
    return count;
}

ModRecord recordAfter(const ModRecord& before, std::vector<Mod> written,
                      const std::vector<std::string>& checksums, const std::string& when) {
    ModRecord after = before;
    for (std::size_t at = 0; at < written.size(); ++at)
        if (!writesNothing(written[at]))
            after.mods.push_back({std::move(written[at]), checksums.at(at), when});
    return after;
}

std::vector<std::string>
writeFilesAndRecord(const InstalledFiles& files, const std::optional<Bytes>& equipment,
                    const std::optional<Bytes>& game, const InstallationPaths& paths,
                    const ModRecord& before, ModRecord after, bool keepOriginals) {
    const std::string& recordPath = paths.record;
    const NamedFile* equipmentFile = files.equipment && equipment ? &*files.equipment : nullptr;
    const NamedFile* gameFile = files.game && game ? &*files.game : nullptr;
    const bool recordChanges = after.mods.size() != before.mods.size();
    const std::string prepared = preparedRecordOf(recordPath);
    if (recordChanges && readRecordAt(paths, false).readAs != before.readAs)
        throw Failure("Nothing was written: " + recordDescribed(recordPath) +
                      " changed after it was read (another writer of mods finished meanwhile, or "
                      "a write of mods cut short was settled). Run the command again.");
    if (recordChanges) {
        after.filesWritten = {equipmentFile ? std::optional(baseFileOf(*equipment)) : std::nullopt,
                              gameFile ? std::optional(baseFileOf(*game)) : std::nullopt};
        replaceFileInPieces(prepared, "the record of applied mods", [&after](TextInPieces& pieces) {
            appendRecordText(after, pieces.text(), [&pieces] { pieces.passOn(); });
        });
    }
    std::array<std::size_t, 2> counts{};
    try {
        if (equipmentFile && gameFile)
            counts = writeChangedBytesTogether(*equipmentFile, *equipment, *gameFile, *game,
                                               keepOriginals);
        else if (equipmentFile)
            counts[0] = writeChangedBytes(*equipmentFile, *equipment, keepOriginals);
        else if (gameFile)
            counts[1] = writeChangedBytes(*gameFile, *game, keepOriginals);
    } catch (const Failure&) {
        // Most failures leave the files as they were, or to be put back by their journals, and
        // the old record holds. A write that failed only in removing its journal is complete,
        // but that journal would have the next writer put the files back: the record holds
        // then too. Only the files as written with no journal left count.
        if (recordChanges) {
            const bool complete =
                filesAgainst(
                    after.filesWritten, equipmentFile ? equipmentFile->onDisk : std::string(),
                    gameFile ? gameFile->onDisk : std::string()) == PreparedRecord::State::Holds;
            std::error_code ignored;
            try {
                if (complete)
                    nameRecord(prepared, recordPath);
                else
                    fs::remove(systemPath(prepared), ignored);
            } catch (const Failure&) {
                // The failure of the write says more; the prepared record counts where it holds.
            }
        }
        throw;
    }
    if (recordChanges)
        nameRecord(prepared, recordPath);
    std::vector<std::string> written;
    for (const auto& [file, count] :
         {std::pair{equipmentFile, counts[0]}, std::pair{gameFile, counts[1]}})
        if (count > 0)
            written.push_back(bytesText(count) + " changed in " + file->describe());
    return written;
}

std::vector<std::string> writeAppliedMods(const InstalledFiles& files, const ModApply& applied,
                                          const InstallationPaths& paths, const ModRecord& before,
                                          ModRecord after, bool keepOriginals) {
    return writeFilesAndRecord(files, applied.equipment, applied.game, paths, before,
                               std::move(after), keepOriginals);
}

std::optional<NamedFile> readOriginalOf(const NamedFile& file, const Warnings& warnings) {
    const fs::path copy = originalCopyOf(systemPath(file.onDisk));
    std::error_code absent;
    if (!fs::exists(copy, absent))
        return std::nullopt;
    // Checked as the file itself is: an original that is no such file is refused.
    return readNamedFile(pathText(copy), file.what, "", warnings);
}

std::optional<Mod> makeModOfOriginals(const std::string& name, const std::string& description,
                                      const NamedFile* equipment, const NamedFile* game,
                                      const Warnings& warnings) {
    const auto originalOf = [&warnings](const NamedFile* file) -> std::optional<NamedFile> {
        return file ? readOriginalOf(*file, warnings) : std::nullopt;
    };
    const std::optional<NamedFile> equipmentOriginal = originalOf(equipment);
    const std::optional<NamedFile> gameOriginal = originalOf(game);
    if (!equipmentOriginal && !gameOriginal)
        return std::nullopt;
    const auto changeOf = [](const std::optional<NamedFile>& original,
                             const NamedFile* file) -> std::optional<FileChange> {
        if (!original)
            return std::nullopt;
        return FileChange{original->bytes, file->bytes};
    };
    return makeMod(name, description, changeOf(equipmentOriginal, equipment),
                   changeOf(gameOriginal, game));
}

} // namespace kavrell::data
