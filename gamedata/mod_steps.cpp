// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod_steps.h"

#include "formats/purchase_table.h"
#include "gamedata/mod_make.h"
#include "platform/failure.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kavrell::data {

namespace {

namespace fs = std::filesystem;

// The typed path is resolved before the check, and the error_code form counts a path whose
// existence cannot be checked as absent instead of throwing.
bool existsTyped(const std::string& typed) {
    std::error_code error;
    return fs::exists(systemPath(resolvePath(typed)), error);
}

// The pair of a game file given to a make.
std::optional<FileChange> changeOf(const std::optional<FilePair>& pair,
                                   std::string_view defaultPath, std::string_view what,
                                   std::vector<NamedFile>& keep) {
    // With no pair given there is no change for this file, and nothing is read.
    if (!pair)
        return std::nullopt;
    // Both files go into `keep` so that the byte spans of the returned FileChange stay backed by
    // files that outlive this call. The caller reserves room for all four files, so the vector
    // does not reallocate between the two calls.
    keep.push_back(readNamedFile(pair->first, what, defaultPath));
    keep.push_back(readNamedFile(pair->second, what, defaultPath));
    // After the two pushes, the element before last is the pair's first (old) file and the last is
    // its second (new) one.
    return FileChange{keep[keep.size() - 2].bytes, keep.back().bytes};
}

// The game's own file when its ".orig" lies beside it: what a make of "my changes" compares.
std::optional<NamedFile> ownFileWithOriginal(std::string_view defaultPath, std::string_view what) {
    // The game's own file is read only when "<defaultPath>.orig" exists. readNamedFile then checks
    // that the file is the kind `what` names.
    if (!existsTyped(std::string(defaultPath) + ".orig"))
        return std::nullopt;
    return readNamedFile(defaultPath, what, defaultPath);
}

} // namespace

InstallationPaths installationOf(const std::optional<std::string>& equipment,
                                 const std::optional<std::string>& game) {
    // A file not named takes the game's default path. The record path starts empty and is filled
    // in below.
    InstallationPaths paths{equipment.value_or(std::string(kDefaultEquipmentPath)),
                            game.value_or(std::string(kDefaultGamePath)),
                            {}};
    // The record goes beside the equipment file only when it alone is named. With both named, or
    // neither, it goes beside the game executable.
    const std::string beside = equipment && !game ? paths.equipment : paths.game;
    paths.record = recordBeside(beside);
    return paths;
}

InstalledFiles readInstalledFiles(const InstallationPaths& paths, bool equipment, bool game,
                                  bool toWrite, const Warnings& warnings) {
    InstalledFiles files;
    // When `toWrite` is set, each file is read under its writer's lock as a copy; otherwise it is
    // read plainly. A file not asked for stays an empty optional.
    const auto read = [toWrite, &warnings](const std::string& typed, std::string_view what,
                                           std::string_view defaultPath) {
        return toWrite ? readNamedFileToWrite(typed, what, defaultPath, warnings)
                       : readNamedFile(typed, what, defaultPath, warnings);
    };
    if (equipment)
        files.equipment = read(paths.equipment, kEquipmentFile, kDefaultEquipmentPath);
    if (game)
        files.game = read(paths.game, kGameFile, kDefaultGamePath);
    return files;
}

std::optional<ByteSpan> bytesOf(const std::optional<NamedFile>& file) {
    // The span views the NamedFile's bytes, so the file must outlive it.
    return file ? std::optional<ByteSpan>(file->bytes) : std::nullopt;
}

void refuseWriteProblems(const std::vector<std::string>& problems) {
    // Returns quietly when there are no problems. Otherwise every problem goes on its own indented
    // line of one Failure.
    if (problems.empty())
        return;
    std::string message = "Nothing was written; the files would have problems:";
    for (const std::string& problem : problems)
        message += "\n  " + problem;
    throw Failure(message);
}

std::optional<Mod> makeModOfFiles(const std::string& name, const std::string& description,
                                  const std::optional<FilePair>& equipment,
                                  const std::optional<FilePair>& game) {
    // With no pairs, each default game file is compared with its ".orig". A file without one is
    // passed as a null pointer.
    if (!equipment && !game) {
        const std::optional<NamedFile> ownEquipment =
            ownFileWithOriginal(kDefaultEquipmentPath, kEquipmentFile);
        const std::optional<NamedFile> ownGame = ownFileWithOriginal(kDefaultGamePath, kGameFile);
        return makeModOfOriginals(name, description, ownEquipment ? &*ownEquipment : nullptr,
                                  ownGame ? &*ownGame : nullptr);
    }
    // `keep` holds the up to four files read while makeMod works on spans into them.
    std::vector<NamedFile> keep;
    keep.reserve(4);
    const std::optional<FileChange> equipmentChange =
        changeOf(equipment, kDefaultEquipmentPath, kEquipmentFile, keep);
    const std::optional<FileChange> gameChange = changeOf(game, kDefaultGamePath, kGameFile, keep);
    return makeMod(name, description, equipmentChange, gameChange);
}

std::size_t writeEquipmentModOfFiles(const std::string& name, const std::string& description,
                                     const FilePair& equipment, const std::string& output) {
    // Both files are opened in pieces and checked for kind before any output is replaced.
    const NamedFileInPieces original =
        openNamedFileInPieces(equipment.first, kEquipmentFile, kDefaultEquipmentPath);
    const NamedFileInPieces changed =
        openNamedFileInPieces(equipment.second, kEquipmentFile, kDefaultEquipmentPath);
    const EquipmentModInPieces mod(name, description, original, changed);
    std::size_t lines = 0;
    // The mod's text is written through `pieces`. Each passOn lets the text already made leave
    // memory, and the count of lines comes back through `lines`.
    replaceFileInPieces(output, "the mod file", [&mod, &lines](TextInPieces& pieces) {
        lines = mod.write(pieces.text(), [&pieces] { pieces.passOn(); });
    });
    return lines;
}

std::vector<std::string> ModPlan::checksums() const {
    // One checksum per applying mod, in the order planModApply added them.
    std::vector<std::string> checksums;
    for (const LoadedMod* mod : applying)
        checksums.push_back(mod->checksum);
    return checksums;
}

ModPlan planModApply(const std::vector<LoadedMod>& loaded, const ModRecord& record) {
    ModPlan plan;
    // The plan holds pointers into `loaded`, so it is valid only while that vector lives
    // unchanged.
    for (const LoadedMod& mod : loaded) {
        const AppliedMod* applied = findApplied(record, mod);
        // An earlier mod of this same order with the same checksum counts as "twice". For example,
        // with loaded A, B and A2 where A2 has A's checksum and none is recorded, A and B apply
        // and A2 is skipped.
        const bool twice = std::ranges::any_of(
            plan.applying, [&](const LoadedMod* a) { return a->checksum == mod.checksum; });
        if (applied || twice) {
            // When a mod is both recorded and earlier in this order, `twice` wins and `applied` is
            // null, marking it as earlier in the load order.
            plan.skipped.push_back({&mod, twice ? nullptr : applied});
            continue;
        }
        plan.applying.push_back(&mod);
        plan.order.push_back({&mod.mod, "mod \"" + mod.mod.name + "\" (\"" + mod.typed + "\")"});
        // A file is to be written when any applying mod changes it.
        plan.equipment = plan.equipment || mod.mod.equipment;
        plan.game = plan.game || mod.mod.game;
    }
    return plan;
}

std::vector<std::vector<std::string>> changedSinceApplied(const InstallationPaths& paths,
                                                          const ModRecord& record) {
    // Only the files some recorded mod wrote are read, and without the writer's lock.
    bool equipment = false;
    bool game = false;
    for (const AppliedMod& mod : record.mods) {
        equipment = equipment || mod.written.equipment;
        game = game || mod.written.game;
    }
    const InstalledFiles files = readInstalledFiles(paths, equipment, game, false);
    std::vector<std::vector<std::string>> changed;
    // The result has one list per recorded mod, in record order. A mod whose file was not read is
    // compared against an absent span.
    for (const AppliedMod& mod : record.mods)
        changed.push_back(changedSince(mod.written, bytesOf(files.equipment), bytesOf(files.game)));
    return changed;
}

std::size_t appliedModNamed(const ModRecord& record, const std::string& name,
                            const InstallationPaths& paths) {
    // Searching from the end finds the last applied mod of that name.
    const auto found =
        std::find_if(record.mods.rbegin(), record.mods.rend(),
                     [&](const AppliedMod& mod) { return mod.written.name == name; });
    if (found == record.mods.rend())
        throw Failure("No mod named \"" + name + "\" is applied (" + recordDescribed(paths.record) +
                      "); `kavrell-data mod status` lists them.");
    // The reverse position is turned into an index. For mods [X, Y, X] and name X, `found` is the
    // last element, the distance to rend is 3, and 3 − 1 gives index 2.
    return static_cast<std::size_t>(std::distance(found, record.mods.rend()) - 1);
}

std::vector<std::string> writeModRemoval(const InstallationPaths& paths, const ModRecord& record,
                                         std::size_t at, const InstalledFiles& files,
                                         const ModRemoval& removal, bool keepOriginals) {
    // `at` must be a valid index into `record.mods`. The old record goes along with the new one so
    // that writeFilesAndRecord has both.
    ModRecord after = record;
    after.mods.erase(after.mods.begin() + static_cast<std::ptrdiff_t>(at));
    return writeFilesAndRecord(files, removal.equipment, removal.game, paths, record,
                               std::move(after), keepOriginals);
}

} // namespace kavrell::data
