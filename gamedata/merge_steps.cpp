// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge_steps.h"

#include "formats/purchase_table.h"
#include "gamedata/merge_pieces.h"
#include "platform/failure.h"
#include "platform/new_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// OURS is read with readNamedFileToWrite only when the merge will be written into it in place.
// That is how the lock described on GameMerge is taken from the read on.
ThreeFiles readThree(const FileTriple& paths, std::string_view what, std::string_view path,
                     bool intoOurs) {
    NamedFile base = readNamedFile(paths.base, what, path);
    NamedFile ours = intoOurs ? readNamedFileToWrite(paths.ours, what, path)
                              : readNamedFile(paths.ours, what, path);
    return {std::move(base), std::move(ours), readNamedFile(paths.theirs, what, path)};
}

ThreeVersions versionsOf(const ThreeFiles& files) {
    // The "BASE, ", "OURS, " and "THEIRS, " labels start each version's description, so merge
    // messages say which version they mean.
    return {{files.base.bytes, "BASE, " + files.base.describe()},
            {files.ours.bytes, "OURS, " + files.ours.describe()},
            {files.theirs.bytes, "THEIRS, " + files.theirs.describe()}};
}

// "the merged equipment file"
std::string mergedName(std::string_view what) {
    // "the equipment file" becomes "the merged equipment file". A name without a leading "the "
    // just gets "the merged " put before it.
    constexpr std::string_view kArticle = "the ";
    if (what.starts_with(kArticle))
        what.remove_prefix(kArticle.size());
    return "the merged " + std::string(what);
}

std::string bytesText(std::size_t bytes) {
    // 1 gives "1 byte"; 0 or any other count gives "... bytes".
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// The file written whole under a temporary name, flushed and then renamed, so that a write cut
// short never leaves a file under the name asked for.
std::string writeNewFile(const std::string& typed, const std::string& what, const Bytes& bytes) {
    // `named` is how the write names the file, while the returned line is the one handed to
    // `said`.
    const std::string named = what + " \"" + typed + "\"";
    writeNewFileDurably(systemPath(resolvePath(typed)), named, bytes);
    return mergedName(what) + " written to \"" + typed + "\" (" + bytesText(bytes.size()) + ")";
}

// Into OURS in place, only the bytes that change (and the file shortened or lengthened to
// size), old or new whatever stops the write, after keeping its original.
std::string writeIntoOurs(const NamedFile& ours, const Bytes& merged, bool keepOriginals) {
    // writeChangedBytes returns how many bytes it changed, which is the count reported.
    const std::size_t written = writeChangedBytes(ours, merged, keepOriginals);
    return bytesText(written) + " changed in " + ours.describe();
}

// Both files into OURS as one write: a merge stopped anywhere leaves both as they were, or both
// merged, never one of each.
std::vector<std::string> writeBothIntoOurs(const MergedFile& first, const MergedFile& second,
                                           bool keepOriginals) {
    // written[0] counts the changes in `first` and written[1] those in `second`, in that order.
    const std::array<std::size_t, 2> written = writeChangedBytesTogether(
        *first.ours, first.merge->merged, *second.ours, second.merge->merged, keepOriginals);
    return {bytesText(written[0]) + " changed in " + first.ours->describe(),
            bytesText(written[1]) + " changed in " + second.ours->describe()};
}

} // namespace

// `outputs` is indexed by files_.size() before each push, so its first entry belongs to the first
// file given. With only the game file, outputs[0] is the game file's.
GameMerge::GameMerge(const std::optional<FileTriple>& equipment,
                     const std::optional<FileTriple>& game,
                     const std::vector<std::optional<std::string>>& outputs,
                     const MergeChoices& choices, bool dryRun) {
    if (equipment) {
        equipment_ = readThree(*equipment, kEquipmentFile, kDefaultEquipmentPath,
                               !dryRun && !outputs[files_.size()]);
        // The equipment file is merged before the game file so that mergeGame can be handed its
        // merge. files_ keeps pointers into equipment_, game_, units_ and lists_, which is why a
        // GameMerge is not copied.
        units_ = mergeEquipment(versionsOf(*equipment_), choices);
        files_.push_back({&equipment_->ours, &*units_, outputs[files_.size()]});
    }
    if (game) {
        game_ = readThree(*game, kGameFile, kDefaultGamePath, !dryRun && !outputs[files_.size()]);
        // Without an equipment file, mergeGame gets nullptr in place of the units' merge.
        lists_ = mergeGame(versionsOf(*game_), choices, units_ ? &*units_ : nullptr);
        files_.push_back({&game_->ours, &*lists_, outputs[files_.size()]});
    }
}

std::vector<const Conflict*> GameMerge::conflicts() const {
    // The pointers lead into this object's merges and stay valid only while it lives.
    std::vector<const Conflict*> conflicts;
    for (const MergedFile& file : files_)
        for (const Conflict& conflict : file.merge->conflicts)
            conflicts.push_back(&conflict);
    return conflicts;
}

void GameMerge::refuseProblems() const {
    std::vector<std::string> problems;
    for (const MergedFile& file : files_)
        problems.insert(problems.end(), file.merge->problems.begin(), file.merge->problems.end());
    if (problems.empty())
        return;
    std::vector<std::string> shown;
    // Problems from every file are pooled before the cap, so with more than kMergeFindingsShown
    // the rest are counted across both files.
    addCapped(shown, problems, kMergeFindingsShown, "problems");
    std::string message = "Nothing was merged; the merged files would have problems:";
    for (const std::string& problem : shown)
        message += "\n  " + problem;
    throw Failure(message);
}

Differences GameMerge::changes() const {
    Differences changes;
    changes.json = Json::object();
    std::optional<UnitNames> oursNames;
    std::optional<UnitNames> mergedNames;
    for (const MergedFile& file : files_) {
        // The equipment file is recognised by its merge being units_ itself. Its names are taken
        // after its diff, and because it comes first in files_ they are ready for the game file's
        // diff.
        const bool equipment = units_ && file.merge == &*units_;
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

void GameMerge::write(bool keepOriginals,
                      const std::function<void(const std::string&)>& said) const {
    // Only when both files go into OURS are they written as one joint write. Otherwise each file
    // is written on its own, and `said` gets each line as soon as that file is written.
    if (files_.size() == 2 && !files_[0].output && !files_[1].output)
        std::ranges::for_each(writeBothIntoOurs(files_[0], files_[1], keepOriginals), said);
    else
        for (const MergedFile& file : files_)
            said(file.output ? writeNewFile(*file.output, file.ours->what, file.merge->merged)
                             : writeIntoOurs(*file.ours, file.merge->merged, keepOriginals));
}

} // namespace kavrell::data
