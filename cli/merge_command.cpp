// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data merge: two mods of the same game combined against the files they began from.

#include "commands.h"
#include "formats/purchase_table.h"
#include "gamedata/diff.h"
#include "gamedata/merge.h"
#include "gamedata/merge_pieces.h"
#include "gamedata/named_file.h"
#include "platform/failure.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "standard_output.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace kavrell::data {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Problems and notes said in a message before the rest are only counted.
constexpr std::size_t kFindingsShown = 100;

struct ThreeFiles {
    NamedFile base;
    NamedFile ours;
    NamedFile theirs;
};

// OURS, when the merge is written into it, is read under the writer's lock, held to the last
// write: no other writer changes it between the merge and the write.
ThreeFiles readThree(const FileTriple& paths, std::string_view what, std::string_view path,
                     bool intoOurs) {
    NamedFile base = readNamedFile(paths.base, what, path);
    NamedFile ours = intoOurs ? readNamedFileToWrite(paths.ours, what, path)
                              : readNamedFile(paths.ours, what, path);
    return {std::move(base), std::move(ours), readNamedFile(paths.theirs, what, path)};
}

ThreeVersions versionsOf(const ThreeFiles& files) {
    return {{files.base.bytes, "BASE, " + files.base.describe()},
            {files.ours.bytes, "OURS, " + files.ours.describe()},
            {files.theirs.bytes, "THEIRS, " + files.theirs.describe()}};
}

// One merged file: OURS as read, the merge, and where it goes (OURS itself when no new file is
// named).
struct MergedFile {
    const NamedFile* ours;
    const FileMerge* merge;
    std::optional<std::string> output;
};

// "1 file", "2 merged files"
std::string filesText(std::size_t count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The new files named by -o, one per merged file, each of which must not exist yet.
std::vector<std::optional<std::string>> outputsOf(const MergeOptions& options) {
    const std::size_t files = (options.equipment ? 1 : 0) + (options.game ? 1 : 0);
    if (!options.outputs.empty() && options.outputs.size() != files)
        throw Failure("-o names " + filesText(options.outputs.size(), "file") + " for " +
                      filesText(files, "merged file") +
                      ": give one new file per merged file, the equipment file's first, or none "
                      "to merge into OURS.");
    std::vector<std::optional<std::string>> outputs(files);
    for (std::size_t at = 0; at < options.outputs.size(); ++at) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(systemPath(resolvePath(options.outputs[at])), error)))
            throw Failure("\"" + options.outputs[at] +
                          "\" exists; merge writes the merged file as a new file. Remove it, or "
                          "leave -o out to merge into OURS. Nothing was written.");
        outputs[at] = options.outputs[at];
    }
    return outputs;
}

// "the merged equipment file"
std::string mergedName(std::string_view what) {
    constexpr std::string_view kArticle = "the ";
    if (what.starts_with(kArticle))
        what.remove_prefix(kArticle.size());
    return "the merged " + std::string(what);
}

std::string bytesText(std::size_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// The file written whole under a temporary name, flushed and then renamed, so that a write cut
// short never leaves a file under the name asked for.
std::string writeNewFile(const std::string& typed, const std::string& what, const Bytes& bytes) {
    const std::string named = what + " \"" + typed + "\"";
    writeNewFileDurably(systemPath(resolvePath(typed)), named, bytes);
    return mergedName(what) + " written to \"" + typed + "\" (" + bytesText(bytes.size()) + ")";
}

// Into OURS in place, only the bytes that change (and the file shortened or lengthened to
// size), old or new whatever stops the write, after keeping its original.
std::string writeIntoOurs(const NamedFile& ours, const Bytes& merged, bool keepOriginals) {
    const std::size_t written = writeChangedBytes(ours, merged, keepOriginals);
    return bytesText(written) + " changed in " + ours.describe();
}

// Both files into OURS as one write: a merge stopped anywhere leaves both as they were, or both
// merged, never one of each.
std::vector<std::string> writeBothIntoOurs(const MergedFile& first, const MergedFile& second,
                                           bool keepOriginals) {
    const std::array<std::size_t, 2> written = writeChangedBytesTogether(
        *first.ours, first.merge->merged, *second.ours, second.merge->merged, keepOriginals);
    return {bytesText(written[0]) + " changed in " + first.ours->describe(),
            bytesText(written[1]) + " changed in " + second.ours->describe()};
}

std::vector<const Conflict*> conflictsOf(const std::vector<MergedFile>& files) {
    std::vector<const Conflict*> conflicts;
    for (const MergedFile& file : files)
        for (const Conflict& conflict : file.merge->conflicts)
            conflicts.push_back(&conflict);
    return conflicts;
}

void refuseProblems(const std::vector<MergedFile>& files) {
    std::vector<std::string> problems;
    for (const MergedFile& file : files)
        problems.insert(problems.end(), file.merge->problems.begin(), file.merge->problems.end());
    if (problems.empty())
        return;
    std::vector<std::string> shown;
    addCapped(shown, problems, kFindingsShown, "problems");
    std::string message = "Nothing was merged; the merged files would have problems:";
    for (const std::string& problem : shown)
        message += "\n  " + problem;
    throw Failure(message);
}

// The conflicts that no side resolves: listed all at once, nothing written.
int refuseConflicts(const std::vector<const Conflict*>& conflicts, bool json) {
    if (json) {
        Json list = Json::array();
        for (const Conflict* conflict : conflicts)
            list.push_back(conflict->json);
        writeOut(Json{{"conflicts", list}}.dump(2) + "\n");
    } else {
        std::vector<std::string> lines;
        for (const Conflict* conflict : conflicts)
            lines.push_back(conflict->line);
        printLines(lines);
    }
    std::cerr << conflicts.size() << (conflicts.size() == 1 ? " conflict" : " conflicts")
              << "; nothing was written. --prefer ours or --prefer theirs resolves every "
                 "conflict one way.\n";
    return 1;
}

// The merged files against OURS, in the diff's words.
Differences changesOf(const std::vector<MergedFile>& files, const EquipmentMerge* units) {
    Differences changes;
    changes.json = Json::object();
    std::optional<UnitNames> oursNames;
    std::optional<UnitNames> mergedNames;
    for (const MergedFile& file : files) {
        const bool equipment = file.merge == units;
        const std::string described = mergedName(file.ours->what);
        Differences found = equipment ? diffEquipment(file.ours->bytes, file.merge->merged,
                                                      file.ours->describe(), described)
                                      : diffGame(file.ours->bytes, file.merge->merged,
                                                 oursNames ? &*oursNames : nullptr,
                                                 mergedNames ? &*mergedNames : nullptr);
        if (equipment) {
            oursNames = unitNames(file.ours->bytes, file.ours->describe());
            mergedNames = unitNames(file.merge->merged, described);
        }
        changes.lines.insert(changes.lines.end(), found.lines.begin(), found.lines.end());
        changes.json[equipment ? "equipment" : "game"] = found.json;
    }
    return changes;
}

struct Report {
    Json json = Json::object();
    std::vector<std::string> messages;
};

Report reportOf(const std::vector<MergedFile>& files, const MergeChoices& choices) {
    Report report;
    Json resolved = Json::array();
    std::vector<std::string> notes;
    for (const Conflict* conflict : conflictsOf(files)) {
        Json json = conflict->json;
        json["resolved for"] = sideName(*choices.prefer);
        resolved.push_back(json);
        report.messages.push_back("resolved for " + std::string(sideName(*choices.prefer)) + ": " +
                                  conflict->line);
    }
    for (const MergedFile& file : files)
        notes.insert(notes.end(), file.merge->notes.begin(), file.merge->notes.end());
    std::vector<std::string> shown;
    addCapped(shown, notes, kFindingsShown, "notes");
    for (const std::string& note : shown)
        report.messages.push_back("note: " + note);
    report.json["conflicts"] = resolved;
    report.json["notes"] = notes;
    return report;
}

} // namespace

int mergeCommand(const MergeOptions& options) {
    if (!options.equipment && !options.game)
        throw Failure("Give --equipment BASE OURS THEIRS, --exe BASE OURS THEIRS or both.");
    const std::vector<std::optional<std::string>> outputs = outputsOf(options);
    std::optional<ThreeFiles> equipment;
    std::optional<ThreeFiles> game;
    std::optional<EquipmentMerge> units;
    std::optional<FileMerge> lists;
    std::vector<MergedFile> files;
    if (options.equipment) {
        equipment = readThree(*options.equipment, kEquipmentFile, kDefaultEquipmentPath,
                              !options.dryRun && !outputs[files.size()]);
        units = mergeEquipment(versionsOf(*equipment), options.choices);
        files.push_back({&equipment->ours, &*units, outputs[files.size()]});
    }
    if (options.game) {
        game = readThree(*options.game, kGameFile, kDefaultGamePath,
                         !options.dryRun && !outputs[files.size()]);
        lists = mergeGame(versionsOf(*game), options.choices, units ? &*units : nullptr);
        files.push_back({&game->ours, &*lists, outputs[files.size()]});
    }

    const std::vector<const Conflict*> conflicts = conflictsOf(files);
    if (!conflicts.empty() && !options.choices.prefer)
        return refuseConflicts(conflicts, options.json);
    refuseProblems(files);
    Report report = reportOf(files, options.choices);
    if (!options.json)
        for (const std::string& message : report.messages)
            std::cerr << message << "\n";
    // The changes against OURS are shown by a dry run and the JSON report only: on a whole
    // file of changed units, finding them again costs more than the merge.
    const Differences changes = options.dryRun || options.json
                                    ? changesOf(files, units ? &*units : nullptr)
                                    : Differences{};
    report.json["changes"] = changes.json;
    report.json["written"] = Json::array();

    if (options.dryRun) {
        if (options.json)
            writeOut(report.json.dump(2) + "\n");
        else
            printLines(changes.lines);
        if (changes.lines.empty())
            std::cerr << "the merge changes nothing in OURS\n";
        return 0;
    }
    const auto said = [&report](const std::string& written) {
        std::cerr << written << "\n";
        report.json["written"].push_back(written);
    };
    if (files.size() == 2 && !files[0].output && !files[1].output)
        std::ranges::for_each(writeBothIntoOurs(files[0], files[1], options.keepOriginals), said);
    else
        for (const MergedFile& file : files)
            said(file.output
                     ? writeNewFile(*file.output, file.ours->what, file.merge->merged)
                     : writeIntoOurs(*file.ours, file.merge->merged, options.keepOriginals));
    if (options.json)
        writeOut(report.json.dump(2) + "\n");
    return 0;
}

} // namespace kavrell::data
