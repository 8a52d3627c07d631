// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data mod: make a mod file of changes, apply mods in a load order, list the applied
// mods and take one out, with the record of applied mods beside the game executable.

#include "commands.h"
#include "gamedata/mod_steps.h"
#include "platform/failure.h"
#include "standard_output.h"

#include <iostream>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// Lists what was found on stdout, as JSON under the key `what` or as plain lines, and the count
// with `advice` on stderr. Always returns 1. `advice` must begin with a space because it follows
// "written." directly.
int refuse(const std::vector<std::string>& found, const std::string& what, bool json,
           const std::string& advice) {
    if (json)
        writeOut(Json{{what, found}}.dump(2) + "\n");
    else
        printLines(found);
    std::cerr << found.size() << " " << what << "; nothing was written." << advice << "\n";
    return 1;
}

} // namespace

// Makes the mod file and reports on stderr how many changes it holds.
int modMake(const ModMakeOptions& options) {
    std::size_t changes = 0;
    // Only --equipment without --exe takes the streaming path. Every other combination builds the
    // whole Mod in memory, and makeModOfFiles giving no mod is a Failure.
    if (options.equipment && !options.game) {
        // The equipment file alone, as a modder's script makes a mod of every unit: written as
        // the files are compared, without the whole mod in memory.
        changes = writeEquipmentModOfFiles(options.name, options.description, *options.equipment,
                                           options.output);
    } else {
        const std::optional<Mod> mod =
            makeModOfFiles(options.name, options.description, options.equipment, options.game);
        if (!mod)
            throw Failure("Neither game file has a .orig beside it, so nothing was changed from "
                          "the originals: give --equipment ORIG NEW or --exe ORIG NEW.");
        replaceFile(options.output, "the mod file", modText(*mod));
        // With the in-memory mod, the count is taken from the Mod after the file has been written.
        changes = writtenLineCount(*mod);
    }
    std::cerr << "mod \"" << options.name << "\" written to \"" << options.output << "\" ("
              << changes << (changes == 1 ? " change" : " changes") << ")\n";
    return 0;
}

// Steps run in order: load every named mod, read the record, plan, read the installed files,
// apply, refuse on conflicts or write problems, report. After that, a dry run stops; otherwise the
// record is updated and the files are written. Loading all mods first means a bad mod name fails
// before any game file is read.
int modApply(const ModApplyOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    std::vector<LoadedMod> loaded;
    for (const std::string& typed : options.mods)
        loaded.push_back(loadMod(typed));
    const ModRecord record = readRecordAt(paths, !options.dryRun);

    // A mod applied already changes nothing: it is said so and left out.
    const ModPlan plan = planModApply(loaded, record);
    // Each skip is said on stderr. When skipped.applied is set, the mod is in the record and its
    // apply time is shown. Otherwise it appears earlier in this same load order.
    for (const SkippedMod& skipped : plan.skipped)
        std::cerr << "mod \"" << skipped.mod->mod.name << "\" (\"" << skipped.mod->typed
                  << "\") is applied "
                  << (skipped.applied ? "already, " + skipped.applied->appliedAt
                                      : "earlier in this load order")
                  << "; applying it again changes nothing\n";
    // When every mod is skipped, the command returns 0 without reading the game files.
    if (plan.order.empty()) {
        std::cerr << "nothing was written\n";
        return 0;
    }
    const InstalledFiles files =
        readInstalledFiles(paths, plan.equipment, plan.game, !options.dryRun);
    ModApply applied =
        applyMods(plan.order, bytesOf(files.equipment), bytesOf(files.game), {options.laterWins});
    // Conflicts between mods are refused before write problems are checked, and nothing is
    // written.
    if (!applied.conflicts.empty())
        return refuse(applied.conflicts, applied.conflicts.size() == 1 ? "conflict" : "conflicts",
                      options.json,
                      " --later-wins resolves a conflict between two mods for the later one.");
    refuseWriteProblems(applied.problems);

    Json report{{"resolved", applied.resolved}, {"notes", applied.notes}};
    Json mods = Json::array();
    std::vector<std::string> lines;
    // The lines of every change are only shown by a dry run or the JSON report; a plain apply
    // of a large mod would spend most of its time making them.
    const bool showsChanges = options.dryRun || options.json;
    // Every written mod enters the JSON "mods" list, including one that changes nothing. Only mods
    // that change something contribute lines to the plain dry-run output.
    for (std::size_t at = 0; at < applied.written.size(); ++at) {
        const Mod& written = applied.written[at];
        const std::vector<std::string> changes =
            showsChanges ? writtenLines(written) : std::vector<std::string>{};
        if (options.json)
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
    // A dry run returns before the record is updated or any file is written.
    if (options.dryRun) {
        if (options.json)
            writeOut(report.dump(2) + "\n");
        else
            printLines(lines);
        return 0;
    }
    // What the mods wrote moves into the record: a mod of every unit wrote a million fields.
    ModRecord updated =
        recordAfter(record, std::move(applied.written), plan.checksums(), nowText());
    const std::vector<std::string> written =
        writeAppliedMods(files, applied, paths, record, std::move(updated), options.keepOriginals);
    for (const std::string& line : written)
        std::cerr << line << "\n";
    report["written"] = written;
    if (options.json)
        writeOut(report.dump(2) + "\n");
    return 0;
}

// Exit status 1 means at least one applied mod's places have changed since it was applied. 0
// covers every other case, including no applied mods. changedSince is indexed in step with
// record.mods.
int modStatus(const ModStatusOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    const ModRecord record = readRecordAt(paths);
    const std::vector<std::vector<std::string>> changedSince = changedSinceApplied(paths, record);
    Json list = Json::array();
    std::vector<std::string> lines;
    bool changed = false;
    for (std::size_t at = 0; at < record.mods.size(); ++at) {
        const AppliedMod& mod = record.mods[at];
        const std::vector<std::string>& since = changedSince[at];
        changed = changed || !since.empty();
        // Mods are numbered from 1 in record order, and the places changed since each one follow
        // it, indented.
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

// Finds the named mod in the record and reads only the game files it wrote to. removeMod then sets
// its places back. Places changed since the mod was applied refuse the removal, unless --force is
// given, in which case they are left as they are and listed on stderr.
int modRemove(const ModRemoveOptions& options) {
    const InstallationPaths paths = installationOf(options.equipment, options.game);
    const ModRecord record = readRecordAt(paths, !options.dryRun);
    const std::size_t at = appliedModNamed(record, options.name, paths);
    const Mod& written = record.mods[at].written;
    const InstalledFiles files = readInstalledFiles(paths, written.equipment.has_value(),
                                                    written.game.has_value(), !options.dryRun);
    const ModRemoval removal = removeMod(written, bytesOf(files.equipment), bytesOf(files.game));
    if (!removal.changedSince.empty() && !options.force)
        return refuse(removal.changedSince,
                      removal.changedSince.size() == 1 ? "place changed since the mod was applied"
                                                       : "places changed since the mod was applied",
                      options.json, " --force sets back the rest and leaves these.");
    refuseWriteProblems(removal.problems);
    for (const std::string& place : removal.changedSince)
        std::cerr << "left as it is: " << place << "\n";
    Json report{{"removed", written.name}, {"left", removal.changedSince}};
    // A dry run prints what the mod wrote, which is what removal would set back, and returns
    // before writeModRemoval.
    if (options.dryRun) {
        if (options.json)
            writeOut(report.dump(2) + "\n");
        else
            printLines(writtenLines(written));
        return 0;
    }
    // writeModRemoval receives the record index, so it can drop that mod from the record.
    const std::vector<std::string> lines =
        writeModRemoval(paths, record, at, files, removal, options.keepOriginals);
    for (const std::string& line : lines)
        std::cerr << line << "\n";
    std::cerr << "mod \"" << options.name << "\" removed\n";
    report["written"] = lines;
    if (options.json)
        writeOut(report.dump(2) + "\n");
    return 0;
}

} // namespace kavrell::data
