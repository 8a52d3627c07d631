// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/merge_choices.h"
#include "gamedata/unit_table.h"
#include "platform/whole_file.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// A three-way merge of two mods of the same game file against the version both began from,
// BASE: OURS, the file the merge goes into, and THEIRS, the other mod. Each piece of the file (a
// field of a unit, a list, a byte the game does not read) takes the side that changed it; changed
// on both sides to the same value, that value; changed on both sides differently, it is a
// conflict, which a preferred side resolves.

// One version of a file, and how messages name it.
struct Version {
    ByteSpan bytes;
    std::string described;
};

struct ThreeVersions {
    Version base;
    Version ours;
    Version theirs;
};

// A piece changed on both sides differently, said in the diff's style with the three values:
// `unit 12 "Panzer IV": Soft Attack 7 -> ours 9, theirs 8`.
struct Conflict {
    std::string line;
    nlohmann::ordered_json json;
};

// What a merge of one file gives: the merged bytes (where a conflict is not resolved, OURS's
// piece stands in), the conflicts, what keeps the result from being written (as an import
// refuses it: lists that do not fit, units the game cannot hold), and notes worth knowing.
struct FileMerge {
    Bytes merged;
    std::vector<Conflict> conflicts;
    std::vector<std::string> problems;
    std::vector<std::string> notes;
};

// THEIRS's appended units that --append-both moved after OURS's: THEIRS's units `first` to
// `end` - 1 are the merged file's units `first + shift` on.
struct MovedUnits {
    int first = 0;
    int end = 0;
    int shift = 0;
    [[nodiscard]] bool holds(int unit) const { return unit >= first && unit < end; }
};

struct EquipmentMerge : FileMerge {
    int baseCount = 0;
    UnitRecords ours;   // views of the versions, for the lists' merge
    UnitRecords theirs; // to tell what their unit numbers meant
    std::optional<MovedUnits> theirsMoved;
};

// Unit by unit and field by field (the name one field, the bytes the editor never shows fields
// too); units appended by one side appended; then the bytes after the last unit, byte by byte.
// Throws Failure when a version cannot be read as an equipment file or is shorter than its
// count says.
[[nodiscard]] EquipmentMerge mergeEquipment(const ThreeVersions& files,
                                            const MergeChoices& choices);

// The purchase lists list by list, as sets of units in order (OURS's order, THEIRS's additions
// after), their ends, and every byte outside the table byte by byte. With `units`, the merge of
// the equipment files: THEIRS's slots follow THEIRS's units that --append-both moved, the
// lists are checked against the merged unit count, and a list that names a unit beyond BASE's
// count is noted when the number means another unit than its side meant. Throws Failure when a
// version ends before the table, or its table cannot be read list by list where it must be.
[[nodiscard]] FileMerge mergeGame(const ThreeVersions& files, const MergeChoices& choices,
                                  const EquipmentMerge* units);

} // namespace kavrell::data
