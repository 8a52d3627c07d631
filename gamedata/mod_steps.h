// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/mod_apply.h"
#include "gamedata/mod_install.h"
#include "gamedata/mod_record.h"
#include "gamedata/named_file.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavrell::data {

// The steps of the mod commands that are no printing: which files a command reads, reading them,
// making and applying the mods, and what is recorded. kavrell-data prints how each went.

// Each pair is the old file, then the new one.
using FilePair = std::pair<std::string, std::string>;

// The game's two files as a mod command reads them: the ones named, or the game's own.
// The record lies beside the game executable, or beside the equipment file when only that is
// named.
[[nodiscard]] InstallationPaths installationOf(const std::optional<std::string>& equipment,
                                               const std::optional<std::string>& game);

// The files of `paths` whose changes are wanted, read under the writer's lock to write them;
// a path left empty takes the game's own file.
[[nodiscard]] InstalledFiles readInstalledFiles(const InstallationPaths& paths, bool equipment,
                                                bool game, bool toWrite,
                                                const Warnings& warnings = {});

[[nodiscard]] std::optional<ByteSpan> bytesOf(const std::optional<NamedFile>& file);

// Throws Failure listing the problems the written files would have, when there are any.
void refuseWriteProblems(const std::vector<std::string>& problems);

// The mod of the changes from each ORIG to its NEW; with no pair given, of each game file's own
// ".orig" against the file, for those that have one: nothing when neither has.
[[nodiscard]] std::optional<Mod> makeModOfFiles(const std::string& name,
                                                const std::string& description,
                                                const std::optional<FilePair>& equipment,
                                                const std::optional<FilePair>& game);

// Writes the mod of the changes from the equipment file's ORIG to its NEW to the file `output`,
// as replaceFile(output, ..., modText(*makeModOfFiles(...))) does, but a piece at a time: a mod
// of every unit then takes no memory for the files, the mod or its whole text. Returns how many
// changes and appended units it wrote.
std::size_t writeEquipmentModOfFiles(const std::string& name, const std::string& description,
                                     const FilePair& equipment, const std::string& output);

// A mod left out of a load order, as applying it again changes nothing.
struct SkippedMod {
    const LoadedMod* mod;
    const AppliedMod* applied; // nothing: earlier in this load order
};

// The mods of a load order that apply: those not applied already nor earlier in the order.
struct ModPlan {
    std::vector<ModInLoadOrder> order;
    std::vector<const LoadedMod*> applying;
    std::vector<SkippedMod> skipped;
    bool equipment = false; // a mod that applies changes the file
    bool game = false;
    // The checksums of the mods' files, in load order, for the record.
    [[nodiscard]] std::vector<std::string> checksums() const;
};
[[nodiscard]] ModPlan planModApply(const std::vector<LoadedMod>& loaded, const ModRecord& record);

// For each mod of the record in its order, the places where the files no longer hold what it
// wrote; reads only the files some mod wrote.
[[nodiscard]] std::vector<std::vector<std::string>>
changedSinceApplied(const InstallationPaths& paths, const ModRecord& record);

// The last applied mod named `name`; throws Failure when none is.
[[nodiscard]] std::size_t appliedModNamed(const ModRecord& record, const std::string& name,
                                          const InstallationPaths& paths);

// Writes what removing the record's mod `at` sets back, and the record without it, as one
// change (see writeFilesAndRecord). Returns a line for each file written.
std::vector<std::string> writeModRemoval(const InstallationPaths& paths, const ModRecord& record,
                                         std::size_t at, const InstalledFiles& files,
                                         const ModRemoval& removal, bool keepOriginals);

} // namespace kavrell::data
