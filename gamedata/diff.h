// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "gamedata/purchase_lists.h"
#include "platform/whole_file.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace kavrell::data {

// The differences between two versions of a game file, line by line for people and as a JSON
// document for scripts. Empty when the files are the same byte for byte: every differing byte
// is told, in the player's terms where there are some.
struct Differences {
    std::vector<std::string> lines;
    nlohmann::ordered_json json;
    // False where only the lines are wanted, as an import's dry run prints: a unit's JSON costs
    // far more than its line, and an import may change every one of 32767 units.
    bool withJson = true;
    // When set, each line goes there as it is found instead of into `lines`: a dry run prints
    // them so rather than holding thousands of them at once.
    std::function<void(const std::string&)> print;
    std::size_t told = 0; // the lines found, held or printed

    void add(std::string line) {
        ++told;
        if (print)
            print(line);
        else
            lines.push_back(std::move(line));
    }
};

// Unit by unit and field by field: `unit 12 "Panzer IV": Soft Attack 7 -> 9`, the bytes after a
// name's end, units added or removed; then what the game does not read: records beyond the
// count, bytes after the last whole record, and the sizes of the files when they differ.
[[nodiscard]] Differences diffEquipment(ByteSpan oldFile, ByteSpan newFile,
                                        const std::string& oldDescribed,
                                        const std::string& newDescribed, bool withJson = true,
                                        std::function<void(const std::string&)> print = {});

// List by list: `Germany / Tank: +Tiger I, -Panzer II` (unit numbers without names), a list end
// whose low byte changed, the slots after the last list, the bytes outside the table, and the
// sizes of the files when they differ.
[[nodiscard]] Differences diffGame(ByteSpan oldFile, ByteSpan newFile, const UnitNames* oldNames,
                                   const UnitNames* newNames,
                                   std::function<void(const std::string&)> print = {});

// The parts of those, for other reports of changes: one unit's record, one list's slots.
void diffUnit(int unit, const Record& before, const Record& after, Differences& out);
void diffList(int list, const std::vector<Slot>& before, const std::vector<Slot>& after,
              const UnitNames* oldNames, const UnitNames* newNames, Differences& out);

} // namespace kavrell::data
