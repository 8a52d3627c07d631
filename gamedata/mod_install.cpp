// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod_install.h"

#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "gamedata/mod_make.h"
#include "platform/failure.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "platform/rollback_journal.h"
#include "platform/whole_file.h"
#include "platform/writable_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

PreparedRecord preparedRecordAt(const InstallationPaths& paths) {
    using State = PreparedRecord::State;
    const std::optional<Bytes> bytes = readWholeFile(systemPath(preparedRecordOf(paths.record)));
    if (!bytes)
        return {};
    ModRecord record;
    try {
        record = readModRecord(textOf(*bytes), recordDescribed(preparedRecordOf(paths.record)));
    } catch (const Failure&) {
        // Not one this program prepared whole: it names the file only once it is written.
        return {State::Stale, {}};
    }
    const std::pair<const std::optional<BaseFile>*, std::string> files[] = {
        {&record.filesWritten.equipment, resolvedOr(paths.equipment, kDefaultEquipmentPath)},
        {&record.filesWritten.game, resolvedOr(paths.game, kDefaultGamePath)}};
    std::error_code ignored;
    for (const auto& [written, onDisk] : files)
        if (*written && fs::exists(journalOf(systemPath(onDisk)), ignored))
            return {State::Unsettled, {}};
    for (const auto& [written, onDisk] : files)
        if (!holdsWritten(*written, onDisk))
            return {State::Stale, {}};
    return {State::Holds, std::move(record)};
}

} // namespace

void replaceFile(const std::string& typed, const std::string& what, const std::string& text) {
    const fs::path path = systemPath(resolvePath(typed));
    fs::path partial = path;
    partial += ".tmp";
    try {
        WritableFile file(partial, what + " \"" + typed + "\"", WritableFile::Mode::New);
        file.writeAt(0, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        file.flush();
        file.close();
    } catch (const Failure&) {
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
    PreparedRecord prepared = preparedRecordAt(paths);
    if (prepared.state == PreparedRecord::State::Holds) {
        if (toWrite)
            nameRecord(preparedRecordOf(paths.record), paths.record);
        return std::move(prepared.record);
    }
    if (prepared.state == PreparedRecord::State::Stale && toWrite) {
        std::error_code ignored;
        fs::remove(systemPath(preparedRecordOf(paths.record)), ignored);
    }
    const std::optional<Bytes> bytes = readWholeFile(paths.record);
    if (!bytes)
        return {};
    return readModRecord(textOf(*bytes), recordDescribed(paths.record));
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

std::vector<std::string> writeFilesAndRecord(const InstalledFiles& files,
                                             const std::optional<Bytes>& equipment,
                                             const std::optional<Bytes>& game,
                                             const std::string& recordPath, const ModRecord& before,
                                             ModRecord after, bool keepOriginals) {
    const NamedFile* equipmentFile = files.equipment && equipment ? &*files.equipment : nullptr;
    const NamedFile* gameFile = files.game && game ? &*files.game : nullptr;
    const bool recordChanges = after.mods.size() != before.mods.size();
    const std::string prepared = preparedRecordOf(recordPath);
    if (recordChanges) {
        after.filesWritten = {equipmentFile ? std::optional(baseFileOf(*equipment)) : std::nullopt,
                              gameFile ? std::optional(baseFileOf(*game)) : std::nullopt};
        replaceFile(prepared, "the record of applied mods", recordText(after));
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
        // the old record holds; a write that failed only in tidying up its journal is complete.
        const bool complete =
            recordChanges &&
            holdsWritten(after.filesWritten.equipment,
                         equipmentFile ? equipmentFile->onDisk : std::string()) &&
            holdsWritten(after.filesWritten.game, gameFile ? gameFile->onDisk : std::string());
        if (complete)
            nameRecord(prepared, recordPath);
        else if (recordChanges) {
            std::error_code ignored;
            fs::remove(systemPath(prepared), ignored);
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
                                          const std::string& recordPath, const ModRecord& before,
                                          ModRecord after, bool keepOriginals) {
    return writeFilesAndRecord(files, applied.equipment, applied.game, recordPath, before,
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
