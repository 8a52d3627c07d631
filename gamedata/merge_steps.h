// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/diff.h"
#include "gamedata/merge.h"
#include "gamedata/merge_choices.h"
#include "gamedata/named_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrell::data {

// The steps of a merge of two mods of the game files that kavrell-data takes: the three versions
// of each file read, merged, the changes against OURS, and the write. They print nothing.

// BASE, the version two mods began from, then OURS and THEIRS, the two mods.
struct FileTriple {
    std::string base;
    std::string ours;
    std::string theirs;
};

// Problems and notes said in a message before the rest are only counted.
inline constexpr std::size_t kMergeFindingsShown = 100;

// The three versions of one game file as read.
struct ThreeFiles {
    NamedFile base;
    NamedFile ours;
    NamedFile theirs;
};

// One merged file: OURS as read, the merge, and where it goes (OURS itself when no new file is
// named).
struct MergedFile {
    const NamedFile* ours;
    const FileMerge* merge;
    std::optional<std::string> output;
};

// The game files given, read and merged, the equipment file first; nothing is written until
// `write`. OURS, when the merge is written into it, is read under the writer's lock, held to the
// last write: no other writer changes it between the merge and the write.
class GameMerge {
  public:
    // `outputs` holds the new file of each file given, or nothing for OURS in place; a dry run
    // only reads.
    GameMerge(const std::optional<FileTriple>& equipment, const std::optional<FileTriple>& game,
              const std::vector<std::optional<std::string>>& outputs, const MergeChoices& choices,
              bool dryRun);
    GameMerge(const GameMerge&) = delete;
    GameMerge& operator=(const GameMerge&) = delete;

    [[nodiscard]] const std::vector<MergedFile>& files() const { return files_; }
    // The conflicts of every file, in the files' order.
    [[nodiscard]] std::vector<const Conflict*> conflicts() const;
    // Throws Failure listing the problems the merged files would have, when there are any.
    void refuseProblems() const;
    // The merged files against OURS, in the diff's words.
    [[nodiscard]] Differences changes() const;
    // Writes the merged files: as new files, or into OURS in place, only the bytes that change,
    // after keeping its original; both files into OURS as one write, so that a merge stopped
    // anywhere leaves both as they were or both merged. Hands `said` a line for each file as it
    // is written: "12 bytes changed in the equipment file ...".
    void write(bool keepOriginals, const std::function<void(const std::string&)>& said) const;

  private:
    std::optional<ThreeFiles> equipment_;
    std::optional<ThreeFiles> game_;
    std::optional<EquipmentMerge> units_;
    std::optional<FileMerge> lists_;
    std::vector<MergedFile> files_;
};

} // namespace kavrell::data
