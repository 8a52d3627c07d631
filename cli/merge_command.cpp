// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data merge: two mods of the same game combined against the files they began from.

#include "commands.h"
#include "gamedata/merge_pieces.h"
#include "gamedata/merge_steps.h"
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

// "1 file", "2 merged files"
std::string filesText(std::size_t count, const std::string& what) {
    // Appends "s" unless the count is exactly 1, so filesText(0, "file") gives "0 files" and
    // filesText(1, "merged file") gives "1 merged file".
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// The new files named by -o, one per merged file, each of which must not exist yet.
std::vector<std::optional<std::string>> outputsOf(const MergeOptions& options) {
    // One merged file per kind selected, so files is 0, 1 or 2; mergeCommand has already refused
    // the case of 0.
    const std::size_t files = (options.equipment ? 1 : 0) + (options.game ? 1 : 0);
    // -o is all or nothing: either no names, which merges into OURS, or exactly one per merged
    // file. For example, --equipment and --exe with a single -o throws here, before anything is
    // read or merged.
    if (!options.outputs.empty() && options.outputs.size() != files)
        throw Failure("-o names " + filesText(options.outputs.size(), "file") + " for " +
                      filesText(files, "merged file") +
                      ": give one new file per merged file, the equipment file's first, or none "
                      "to merge into OURS.");
    // Entries stay nullopt when -o is left out; otherwise they hold the names in the order they
    // were given.
    std::vector<std::optional<std::string>> outputs(files);
    for (std::size_t at = 0; at < options.outputs.size(); ++at) {
        std::error_code error;
        // symlink_status counts a dangling link as existing. With the error_code overload, a
        // status that cannot be read gives an unknown status, so exists() is false and the name is
        // accepted. The check runs before GameMerge is built, so a refusal writes nothing.
        if (fs::exists(fs::symlink_status(systemPath(resolvePath(options.outputs[at])), error)))
            throw Failure("\"" + options.outputs[at] +
                          "\" exists; merge writes the merged file as a new file. Remove it, or "
                          "leave -o out to merge into OURS. Nothing was written.");
        outputs[at] = options.outputs[at];
    }
    return outputs;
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
    // The count and the hint go to stderr, so stdout holds only the conflict list, whether plain
    // or JSON.
    std::cerr << conflicts.size() << (conflicts.size() == 1 ? " conflict" : " conflicts")
              << "; nothing was written. --prefer ours or --prefer theirs resolves every "
                 "conflict one way.\n";
    return 1;
}

// json is the machine report that mergeCommand later fills with "changes" and "written". messages
// are the human lines printed to stderr when --json is off.
struct Report {
    Json json = Json::object();
    std::vector<std::string> messages;
};

// Reached only when there are no conflicts or --prefer is set. The loop dereferences
// choices.prefer, which is safe because the loop body runs only when conflicts exist, and then
// mergeCommand has already required a preference.
Report reportOf(const GameMerge& merge, const MergeChoices& choices) {
    Report report;
    Json resolved = Json::array();
    std::vector<std::string> notes;
    for (const Conflict* conflict : merge.conflicts()) {
        Json json = conflict->json;
        json["resolved for"] = sideName(*choices.prefer);
        resolved.push_back(json);
        report.messages.push_back("resolved for " + std::string(sideName(*choices.prefer)) + ": " +
                                  conflict->line);
    }
    // Gathers the notes of every merged file, in the order merge.files() lists them.
    for (const MergedFile& file : merge.files())
        notes.insert(notes.end(), file.merge->notes.begin(), file.merge->notes.end());
    std::vector<std::string> shown;
    addCapped(shown, notes, kMergeFindingsShown, "notes");
    for (const std::string& note : shown)
        report.messages.push_back("note: " + note);
    report.json["conflicts"] = resolved;
    report.json["notes"] = notes;
    return report;
}

} // namespace

// Returns 0 after a write or a dry run, and 1 when conflicts are left unresolved. Bad options and
// existing -o files throw Failure instead.
int mergeCommand(const MergeOptions& options) {
    if (!options.equipment && !options.game)
        throw Failure("Give --equipment BASE OURS THEIRS, --exe BASE OURS THEIRS or both.");
    const std::vector<std::optional<std::string>> outputs = outputsOf(options);
    const GameMerge merge(options.equipment, options.game, outputs, options.choices,
                          options.dryRun);

    const std::vector<const Conflict*> conflicts = merge.conflicts();
    // Unresolved conflicts are reported before refuseProblems. All of them are listed at once and
    // nothing is written.
    if (!conflicts.empty() && !options.choices.prefer)
        return refuseConflicts(conflicts, options.json);
    merge.refuseProblems();
    Report report = reportOf(merge, options.choices);
    if (!options.json)
        for (const std::string& message : report.messages)
            std::cerr << message << "\n";
    // The changes against OURS are shown by a dry run and the JSON report only: on a whole
    // file of changed units, finding them again costs more than the merge.
    const Differences changes = options.dryRun || options.json ? merge.changes() : Differences{};
    // When the changes are not computed, this holds the json of a default Differences.
    report.json["changes"] = changes.json;
    report.json["written"] = Json::array();

    // A dry run returns before merge.write. The changes go to stdout and the "changes nothing"
    // note goes to stderr, even with --json.
    if (options.dryRun) {
        if (options.json)
            writeOut(report.json.dump(2) + "\n");
        else
            printLines(changes.lines);
        if (changes.lines.empty())
            std::cerr << "the merge changes nothing in OURS\n";
        return 0;
    }
    // Each written path is echoed to stderr and appended to "written". The JSON report is only
    // printed after write returns, so its list is complete.
    const auto said = [&report](const std::string& written) {
        std::cerr << written << "\n";
        report.json["written"].push_back(written);
    };
    merge.write(options.keepOriginals, said);
    if (options.json)
        writeOut(report.json.dump(2) + "\n");
    return 0;
}

} // namespace kavrell::data
