// SPDX-License-Identifier: GPL-3.0-or-later
// The differences of two game executables: the purchase lists list by list, their ends, the
// slots after them, and every byte outside the table.

#include "gamedata/byte_runs.h"
#include "gamedata/diff.h"

#include <map>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// The name table's text when one is given and knows the unit; otherwise the number alone, as "unit
// 12", so a missing name table still gives a readable line.
std::string unitText(int unit, const UnitNames* names) {
    if (names)
        if (const std::optional<std::string> name = names->of(unit))
            return *name;
    return "unit " + std::to_string(unit);
}

std::string slotText(Slot slot) {
    return std::to_string(slot.low) + ", " + std::to_string(slot.high);
}

// A list's end as it stands: every end is written as 255, 255, but the game and the editors
// take any slot whose high byte is 255 for one.
void diffListEnd(int list, Slot before, Slot after, Differences& out) {
    // Called only for lists that both files hold.
    if (before == after)
        return;
    out.add(listTitle(list) + ": its end " + slotText(before) + " -> " + slotText(after));
    out.json["list ends"].push_back(
        {{"list", list}, {"old", {before.low, before.high}}, {"new", {after.low, after.high}}});
}

// The tail is told once as a whole. When only its content changed, the line gives just the new
// start. When the start moved, the line also gives the old one.
void diffTail(const TableLists& before, const TableLists& after, Differences& out) {
    if (before.tailStart != after.tailStart || before.tail != after.tail) {
        out.add("tail: the slots after the last list changed; they begin at slot " +
                std::to_string(after.tailStart) +
                (after.tailStart != before.tailStart
                     ? " (at slot " + std::to_string(before.tailStart) + " before)"
                     : ""));
        out.json["tail changed"] = true;
    }
    if (before.unended != after.unended) {
        out.add("the slots after the last list end changed (a table with fewer than " +
                std::to_string(kListCount) +
                " list ends; `kavrell-data check` says "
                "more)");
        out.json["unended changed"] = true;
    }
}

// Runs over the whole length of the longer file, with the table's range passed along so that its
// bytes are left to the list-by-list lines.
void diffOutsideTable(ByteSpan before, ByteSpan after, Differences& out) {
    const ByteRuns runs =
        differingRuns(before, after, 0, std::max(before.size(), after.size()),
                      static_cast<std::size_t>(kTableOffset), static_cast<std::size_t>(kTableEnd));
    if (runs.empty())
        return;
    out.add("outside the table: " + runsText(runs));
    out.json["outside table"] = runsJson(runs);
}

} // namespace

void diffList(int list, const std::vector<Slot>& before, const std::vector<Slot>& after,
              const UnitNames* oldNames, const UnitNames* newNames, Differences& out) {
    if (before == after)
        return;
    // The count of each slot value: plus one for each slot after, minus one for each slot before.
    // A positive balance is that many additions and a negative one that many removals. For
    // example, before [5, 5, 7] and after [5, 9] give 5: -1, 7: -1, 9: +1. In key order, that
    // reads "-unit 5, -unit 7, +unit 9".
    std::map<int, int> balance;
    for (const Slot& slot : after)
        ++balance[slotValue(slot)];
    for (const Slot& slot : before)
        --balance[slotValue(slot)];
    std::string line;
    Json added = Json::array();
    Json removed = Json::array();
    for (const auto& [unit, difference] : balance) {
        for (int n = 0; n < difference; ++n) {
            // Added units are named from the new file's names and removed units from the old
            // file's, since a unit may exist in only one of them.
            line += (line.empty() ? "+" : ", +") + unitText(unit, newNames);
            added.push_back(unit);
        }
        for (int n = 0; n < -difference; ++n) {
            line += (line.empty() ? "-" : ", -") + unitText(unit, oldNames);
            removed.push_back(unit);
        }
    }
    // Every balance is zero, yet the vectors differ.
    if (line.empty())
        line = "the same units in another order";
    out.add(listTitle(list) + ": " + line);
    out.json["lists"].push_back(
        {{"list", list}, {"title", listTitle(list)}, {"added", added}, {"removed", removed}});
}

Differences diffGame(ByteSpan oldFile, ByteSpan newFile, const UnitNames* oldNames,
                     const UnitNames* newNames, std::function<void(const std::string&)> print) {
    const TableLists before = readTableLists(oldFile);
    const TableLists after = readTableLists(newFile);
    Differences out;
    out.print = std::move(print);
    // Set up front so that "lists" exists in the JSON even when no list changed.
    out.json = {{"lists", Json::array()}};
    // Runs to the longer of the two list counts, and lists are numbered from 1. A list that only
    // one file holds is compared with the empty kNone, so every unit in it shows as added or
    // removed.
    const std::size_t lists = std::max(before.lists.size(), after.lists.size());
    for (std::size_t at = 0; at < lists; ++at) {
        static const std::vector<Slot> kNone;
        const int list = static_cast<int>(at) + 1;
        const bool inBoth = at < before.lists.size() && at < after.lists.size();
        diffList(list, at < before.lists.size() ? before.lists[at] : kNone,
                 at < after.lists.size() ? after.lists[at] : kNone, oldNames, newNames, out);
        if (inBoth)
            diffListEnd(list, before.terminators[at], after.terminators[at], out);
    }
    diffTail(before, after, out);
    diffOutsideTable(oldFile, newFile, out);
    noteSizes(oldFile, newFile, out);
    return out;
}

} // namespace kavrell::data
