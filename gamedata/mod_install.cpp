// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod_install.h"

#include "formats/equipment_file.h"
#include "gamedata/mod_make.h"
#include "platform/failure.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "platform/writable_file.h"

#include <algorithm>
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

// Only the sections a mod touched, for a record of what was written into one file only.
Mod onlyEquipment(Mod written) {
    written.game.reset();
    return written;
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

ModRecord readRecordAt(const std::string& path) {
    const std::optional<Bytes> bytes = readWholeFile(path);
    if (!bytes)
        return {};
    return readModRecord(textOf(*bytes), recordDescribed(path));
}

void writeRecordAt(const std::string& path, const ModRecord& record) {
    replaceFile(path, "the record of applied mods", recordText(record));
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

std::vector<std::string> writeBoth(const InstalledFiles& files,
                                   const std::optional<Bytes>& equipment,
                                   const std::optional<Bytes>& game, bool keepOriginals,
                                   const std::function<void()>& onlyFirst) {
    std::vector<std::string> written;
    const auto write = [&](const NamedFile& file, const Bytes& bytes) {
        const std::size_t count = writeChangedBytes(file, bytes, keepOriginals);
        if (count > 0)
            written.push_back(bytesText(count) + " changed in " + file.describe());
    };
    if (files.equipment && equipment)
        write(*files.equipment, *equipment);
    if (files.game && game) {
        try {
            write(*files.game, *game);
        } catch (const Failure& failure) {
            if (written.empty())
                throw;
            onlyFirst();
            throw Failure(written.front() +
                          ", but the game executable was not written: " + failure.what() +
                          " The record of applied mods says what was written; `kavrell-data mod "
                          "status` shows it.");
        }
    }
    return written;
}

std::vector<std::string> writeAppliedMods(const InstalledFiles& files, const ModApply& applied,
                                          const std::string& recordPath, const ModRecord& before,
                                          const ModRecord& after, bool keepOriginals) {
    const std::vector<std::string> written =
        writeBoth(files, applied.equipment, applied.game, keepOriginals, [&] {
            ModRecord partly = before;
            for (std::size_t at = before.mods.size(); at < after.mods.size(); ++at) {
                partly.mods.push_back(after.mods[at]);
                partly.mods.back().written = onlyEquipment(partly.mods.back().written);
            }
            writeRecordAt(recordPath, partly);
        });
    if (after.mods.size() > before.mods.size())
        writeRecordAt(recordPath, after);
    return written;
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
