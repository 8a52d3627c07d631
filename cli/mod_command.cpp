// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data mod: make a mod file of changes, apply mods in a load order, list the applied
// mods and take one out, with the record of applied mods beside the game executable.

#include "commands.h"
#include "formats/purchase_table.h"
#include "gamedata/mod_apply.h"
#include "gamedata/mod_install.h"
#include "gamedata/mod_make.h"
#include "gamedata/mod_record.h"
#include "gamedata/named_file.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "standard_output.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace kavrell::data {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

bool existsTyped(const std::string& typed) {
    std::error_code error;
    return fs::exists(systemPath(resolvePath(typed)), error);
}

// The game's two files as a mod command reads them: the ones named, or the game's own.
struct InstallationPaths {
    std::string equipment;
    std::string game;
    std::string record; // kavrell-mods.json beside the game executable
};

InstallationPaths installationOf(const std::optional<std::string>& equipment,
                                 const std::optional<std::string>& game) {
    InstallationPaths paths{equipment.value_or(std::string(kDefaultEquipmentPath)),
                            game.value_or(std::string(kDefaultGamePath)),
                            {}};
    const std::string beside = equipment && !game ? paths.equipment : paths.game;
    paths.record = recordBeside(beside);
    return paths;
}

std::string recordDescribed(const InstallationPaths& paths) {
    return data::recordDescribed(paths.record);
}

ModRecord readRecordOf(const InstallationPaths& paths) {
    return readRecordAt(paths.record);
}

void writeRecord(const InstallationPaths& paths, const ModRecord& record) {
    writeRecordAt(paths.record, record);
}

// The files that commands write: the ones whose changes are wanted, read under the writer's
// lock unless it is a dry run.
using Files = InstalledFiles;

Files readFiles(const InstallationPaths& paths, bool equipment, bool game, bool toWrite) {
    Files files;
    const auto read = [toWrite](const std::string& typed, std::string_view what,
                                std::string_view defaultPath) {
        return toWrite ? readNamedFileToWrite(typed, what, defaultPath)
                       : readNamedFile(typed, what, defaultPath);
    };
    if (equipment)
        files.equipment = read(paths.equipment, kEquipmentFile, kDefaultEquipmentPath);
    if (game)
        files.game = read(paths.game, kGameFile, kDefaultGamePath);
    return files;
}

std::optional<ByteSpan> bytesOf(const std::optional<NamedFile>& file) {
    return file ? std::optional<ByteSpan>(file->bytes) : std::nullopt;
}

int refuse(const std::vector<std::string>& found, const std::string& what, bool json,
           const std::string& advice) {
    if (json)
        writeOut(Json{{what, found}}.dump(2) + "\n");
    else
        printLines(found);
    std::cerr << found.size() << " " << what << "; nothing was written." << advice << "\n";
    return 1;
}

void refuseProblems(const std::vector<std::string>& problems) {
    if (problems.empty())
        return;
    std::string message = "Nothing was written; the files would have problems:";
    for (const std::string& problem : problems)
        message += "\n  " + problem;
    throw Failure(message);
}

// The pair of a game file given to a make.
std::optional<FileChange> changeOf(const std::optional<FilePair>& pair,
                                   std::string_view defaultPath, std::string_view what,
                                   std::vector<NamedFile>& keep) {
    if (!pair)
        return std::nullopt;
    keep.push_back(readNamedFile(pair->first, what, defaultPath));
    keep.push_back(readNamedFile(pair->second, what, defaultPath));
    return FileChange{keep[keep.size() - 2].bytes, keep.back().bytes};
}

// The game's own file when its ".orig" lies beside it: what a make of "my changes" compares.
std::optional<NamedFile> ownFileWithOriginal(std::string_view defaultPath, std::string_view what) {
    if (!existsTyped(std::string(defaultPath) + ".orig"))
        return std::nullopt;
    return readNamedFile(defaultPath, what, defaultPath);
}

} // namespace

int modMake(const ModMakeOptions& options) {
    std::optional<Mod> mod;
    if (!options.equipment && !options.game) {
        const std::optional<NamedFile> equipment =
            ownFileWithOriginal(kDefaultEquipmentPath, kEquipmentFile);
        const std::optional<NamedFile> game = ownFileWithOriginal(kDefaultGamePath, kGameFile);
        mod = makeModOfOriginals(options.name, options.description,
                                 equipment ? &*equipment : nullptr, game ? &*game : nullptr);
    } else {
        std::vector<NamedFile> keep;
        keep.reserve(4);
        const std::optional<FileChange> equipment =
            changeOf(options.equipment, kDefaultEquipmentPath, kEquipmentFile, keep);
        const std::optional<FileChange> game =
            changeOf(options.game, kDefaultGamePath, kGameFile, keep);
        mod = makeMod(options.name, options.description, equipment, game);
    }
    if (!mod)
        throw Failure("Neither game file has a .orig beside it, so nothing was changed from the "
                      "originals: give --equipment ORIG NEW or --exe ORIG NEW.");
    replaceFile(options.output, "the mod file", modText(*mod));
    const std::size_t changes = writtenLines(*mod).size();
    std::cerr << "mod \"" << mod->name << "\" written to \"" << options.output << "\" (" << changes
              << (changes == 1 ? " change" : " changes") << ")\n";
    return 0;
}

int modApply(const ModApplyOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    std::vector<LoadedMod> loaded;
    for (const std::string& typed : options.mods)
        loaded.push_back(loadMod(typed));
    ModRecord record = readRecordOf(paths);

    // A mod applied already changes nothing: it is said so and left out.
    std::vector<ModInLoadOrder> order;
    std::vector<const LoadedMod*> applying;
    bool equipment = false;
    bool game = false;
    for (const LoadedMod& mod : loaded) {
        const AppliedMod* applied = findApplied(record, mod);
        const bool twice = std::find_if(applying.begin(), applying.end(), [&](const LoadedMod* a) {
                               return a->checksum == mod.checksum;
                           }) != applying.end();
        if (applied || twice) {
            std::cerr << "mod \"" << mod.mod.name << "\" (\"" << mod.typed << "\") is applied "
                      << (twice ? "earlier in this load order" : "already, " + applied->appliedAt)
                      << "; applying it again changes nothing\n";
            continue;
        }
        applying.push_back(&mod);
        order.push_back({&mod.mod, "mod \"" + mod.mod.name + "\" (\"" + mod.typed + "\")"});
        equipment = equipment || mod.mod.equipment;
        game = game || mod.mod.game;
    }
    if (order.empty()) {
        std::cerr << "nothing was written\n";
        return 0;
    }
    const Files files = readFiles(paths, equipment, game, !options.dryRun);
    ModApply applied =
        applyMods(order, bytesOf(files.equipment), bytesOf(files.game), {options.laterWins});
    if (!applied.conflicts.empty())
        return refuse(applied.conflicts, applied.conflicts.size() == 1 ? "conflict" : "conflicts",
                      options.json,
                      " --later-wins resolves a conflict between two mods for the later one.");
    refuseProblems(applied.problems);

    Json report{{"resolved", applied.resolved}, {"notes", applied.notes}};
    Json mods = Json::array();
    std::vector<std::string> lines;
    std::vector<std::string> checksums;
    for (const LoadedMod* mod : applying)
        checksums.push_back(mod->checksum);
    const ModRecord updated = recordAfter(record, applied, checksums, nowText());
    for (std::size_t at = 0; at < applied.written.size(); ++at) {
        const Mod& written = applied.written[at];
        const std::vector<std::string> changes = writtenLines(written);
        mods.push_back(Json{{"name", written.name}, {"changes", changes}});
        if (writesNothing(written)) {
            std::cerr << "mod \"" << written.name
                      << "\" changes nothing: the files hold all of it already\n";
            continue;
        }
        for (const std::string& line : changes)
            lines.push_back(written.name + ": " + line);
    }
    report["mods"] = mods;
    if (!options.json) {
        for (const std::string& message : applied.resolved)
            std::cerr << message << "\n";
        for (const std::string& note : applied.notes)
            std::cerr << "note: " << note << "\n";
    }
    if (options.dryRun) {
        if (options.json)
            writeOut(report.dump(2) + "\n");
        else
            printLines(lines);
        return 0;
    }
    const std::vector<std::string> written =
        writeAppliedMods(files, applied, paths.record, record, updated, options.keepOriginals);
    for (const std::string& line : written)
        std::cerr << line << "\n";
    report["written"] = written;
    if (options.json)
        writeOut(report.dump(2) + "\n");
    return 0;
}

int modStatus(const ModStatusOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    const ModRecord record = readRecordOf(paths);
    bool equipment = false;
    bool game = false;
    for (const AppliedMod& mod : record.mods) {
        equipment = equipment || mod.written.equipment;
        game = game || mod.written.game;
    }
    const Files files = readFiles(paths, equipment, game, false);
    Json list = Json::array();
    std::vector<std::string> lines;
    bool changed = false;
    for (std::size_t at = 0; at < record.mods.size(); ++at) {
        const AppliedMod& mod = record.mods[at];
        const std::vector<std::string> since =
            changedSince(mod.written, bytesOf(files.equipment), bytesOf(files.game));
        changed = changed || !since.empty();
        lines.push_back(
            std::to_string(at + 1) + ". " + mod.written.name + " (applied " + mod.appliedAt +
            "): " + (since.empty() ? "the files hold what it wrote" : "changed since:"));
        for (const std::string& place : since)
            lines.push_back("   " + place);
        list.push_back(Json{{"name", mod.written.name},
                            {"checksum", mod.checksum},
                            {"applied", mod.appliedAt},
                            {"changed since", since}});
    }
    if (options.json)
        writeOut(Json{{"mods", list}}.dump(2) + "\n");
    else
        printLines(lines);
    if (record.mods.empty())
        std::cerr << "no mod is applied\n";
    return changed ? 1 : 0;
}

int modRemove(const ModRemoveOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    ModRecord record = readRecordOf(paths);
    const auto found =
        std::find_if(record.mods.rbegin(), record.mods.rend(),
                     [&](const AppliedMod& mod) { return mod.written.name == options.name; });
    if (found == record.mods.rend())
        throw Failure("No mod named \"" + options.name + "\" is applied (" +
                      recordDescribed(paths) + "); `kavrell-data mod status` lists them.");
    const Mod& written = found->written;
    const Files files =
        readFiles(paths, written.equipment.has_value(), written.game.has_value(), !options.dryRun);
    const ModRemoval removal = removeMod(written, bytesOf(files.equipment), bytesOf(files.game));
    if (!removal.changedSince.empty() && !options.force)
        return refuse(removal.changedSince,
                      removal.changedSince.size() == 1 ? "place changed since the mod was applied"
                                                       : "places changed since the mod was applied",
                      options.json, " --force sets back the rest and leaves these.");
    refuseProblems(removal.problems);
    for (const std::string& place : removal.changedSince)
        std::cerr << "left as it is: " << place << "\n";
    Json report{{"removed", written.name}, {"left", removal.changedSince}};
    if (options.dryRun) {
        if (options.json)
            writeOut(report.dump(2) + "\n");
        else
            printLines(writtenLines(written));
        return 0;
    }
    const auto at = std::next(found).base();
    const std::vector<std::string> lines =
        writeBoth(files, removal.equipment, removal.game, options.keepOriginals, [&] {
            // The equipment file is set back, the game executable is not: the record keeps
            // what the mod wrote into the game executable.
            at->written.equipment.reset();
            writeRecord(paths, record);
        });
    record.mods.erase(at);
    writeRecord(paths, record);
    for (const std::string& line : lines)
        std::cerr << line << "\n";
    std::cerr << "mod \"" << options.name << "\" removed\n";
    report["written"] = lines;
    if (options.json)
        writeOut(report.dump(2) + "\n");
    return 0;
}

} // namespace kavrell::data
