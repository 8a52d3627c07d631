// SPDX-License-Identifier: GPL-3.0-or-later
#include "diff.h"

#include "formats/equipment_file.h"
#include "unit_table.h"

#include <algorithm>
#include <map>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The changes of one unit that both versions have, column by column.
void diffUnit(int unit, const Record& before, const Record& after, Differences& out) {
    // Records that compare equal cannot differ in any column, so the column walk is skipped for
    // them.
    if (before == after)
        return;
    std::string line;
    Json changes = Json::array();
    // Cells are compared as the text unitCell renders for each column, with the Unit and ClassText
    // columns left out; records that differ only where no compared column shows it give an empty
    // line and no entry.
    for (const UnitColumn& column : unitColumns()) {
        if (column.kind == UnitColumn::Kind::Unit || column.kind == UnitColumn::Kind::ClassText)
            continue;
        const std::string was = unitCell(column, unit, before);
        const std::string is = unitCell(column, unit, after);
        if (was == is)
            continue;
        // Only Name cells are put in quotes in the line for people; the JSON entry always holds
        // the bare texts.
        const bool text = column.kind == UnitColumn::Kind::Name;
        line += (line.empty() ? "" : ", ") + column.header + " " + (text ? quoted(was) : was) +
                " -> " + (text ? quoted(is) : is);
        changes.push_back({{"field", column.header}, {"old", was}, {"new", is}});
    }
    if (line.empty())
        return;
    // The unit is named by its old record, so a rename shows in the name and again as a change of
    // the Name column.
    out.lines.push_back("unit " + std::to_string(unit) + " " + quoted(decodeName(before)) + ": " +
                        line);
    out.json["units"].push_back(
        {{"unit", unit}, {"name", decodeName(before)}, {"changes", changes}});
}

// With no names given, or none for this unit, the unit is shown by its number.
std::string unitText(int unit, const UnitNames* names) {
    if (names)
        if (const std::optional<std::string> name = names->of(unit))
            return *name;
    return "unit " + std::to_string(unit);
}

// What one list gained and lost, as multisets of units; a change of order alone is said so.
void diffList(int list, const std::vector<Slot>& before, const std::vector<Slot>& after,
              const UnitNames* oldNames, const UnitNames* newNames, Differences& out) {
    if (before == after)
        return;
    // The count of each slot value in the new list minus its count in the old one: before 5 5 7
    // and after 5 7 7 give 5 → -1 and 7 → +1, read as "+7, -5" in the map's ascending order of
    // values.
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
            // Added units are named from the new file's names and removed ones from the old
            // file's.
            line += (line.empty() ? "+" : ", +") + unitText(unit, newNames);
            added.push_back(unit);
        }
        for (int n = 0; n < -difference; ++n) {
            line += (line.empty() ? "-" : ", -") + unitText(unit, oldNames);
            removed.push_back(unit);
        }
    }
    // Every balance is zero, yet the lists differ, so only the order of their slots changed.
    if (line.empty())
        line = "the same units in another order";
    out.lines.push_back(listTitle(list) + ": " + line);
    out.json["lists"].push_back(
        {{"list", list}, {"title", listTitle(list)}, {"added", added}, {"removed", removed}});
}

// Runs of differing bytes outside the table, as [first, last] offsets.
std::vector<std::pair<std::size_t, std::size_t>> differingRuns(ByteSpan a, ByteSpan b) {
    // Bytes in [kTableOffset, kTableEnd) are skipped. Past the end of the shorter file every byte
    // counts as differing. Adjacent differing bytes join one run: a = 10 20 30 40 against b = 10
    // 21 31 40 50 gives [1, 2] and [4, 4].
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t at = 0; at < length; ++at) {
        if (at >= static_cast<std::size_t>(kTableOffset) &&
            at < static_cast<std::size_t>(kTableEnd))
            continue;
        const bool same = at < a.size() && at < b.size() && a[at] == b[at];
        if (same)
            continue;
        if (!runs.empty() && runs.back().second + 1 == at)
            runs.back().second = at;
        else
            runs.emplace_back(at, at);
    }
    return runs;
}

void diffOutsideTable(ByteSpan before, ByteSpan after, Differences& out) {
    const auto runs = differingRuns(before, after);
    if (runs.empty())
        return;
    std::size_t bytes = 0;
    Json places = Json::array();
    std::string where;
    for (const auto& [first, last] : runs) {
        // The byte count and the JSON places take in every run; the text names only the first
        // five.
        bytes += last - first + 1;
        places.push_back({first, last});
        if (places.size() <= 5)
            where += (where.empty() ? "" : ", ") + std::to_string(first) +
                     (last > first ? " to " + std::to_string(last) : "");
    }
    if (runs.size() > 5)
        where += " and " + std::to_string(runs.size() - 5) + " more places";
    std::string line = "outside the table: " + std::to_string(bytes) + " bytes differ, at " + where;
    // Differing sizes are stated because the runs alone would show the extra bytes as changes.
    if (before.size() != after.size())
        line += " (the files have " + std::to_string(before.size()) + " and " +
                std::to_string(after.size()) + " bytes)";
    out.lines.push_back(line);
    out.json["outside table"] = {{"bytes", bytes}, {"places", places}};
}

} // namespace

Differences diffEquipment(ByteSpan oldFile, ByteSpan newFile, const std::string& oldDescribed,
                          const std::string& newDescribed) {
    // Both files are read before anything is compared, so a file that cannot be read fails the
    // whole diff.
    const UnitRecords before = readUnitRecords(oldFile, oldDescribed);
    const UnitRecords after = readUnitRecords(newFile, newDescribed);
    Differences out;
    // The keys are set up front so that a document for identical files still has all three arrays.
    out.json = {{"units", Json::array()}, {"added", Json::array()}, {"removed", Json::array()}};
    // Units with the same number are compared in both files; the numbers past the shorter count
    // are reported only as added or removed.
    const int both = std::min(before.count, after.count);
    for (int unit = 0; unit < both; ++unit)
        diffUnit(unit, before.record(unit), after.record(unit), out);
    for (int unit = both; unit < after.count; ++unit) {
        out.lines.push_back("unit " + std::to_string(unit) + " " +
                            quoted(decodeName(after.record(unit))) + ": added");
        out.json["added"].push_back({{"unit", unit}, {"name", decodeName(after.record(unit))}});
    }
    for (int unit = both; unit < before.count; ++unit) {
        out.lines.push_back("unit " + std::to_string(unit) + " " +
                            quoted(decodeName(before.record(unit))) + ": removed");
        out.json["removed"].push_back({{"unit", unit}, {"name", decodeName(before.record(unit))}});
    }
    return out;
}

Differences diffGame(ByteSpan oldFile, ByteSpan newFile, const UnitNames* oldNames,
                     const UnitNames* newNames) {
    const TableLists before = readTableLists(oldFile);
    const TableLists after = readTableLists(newFile);
    Differences out;
    out.json = {{"lists", Json::array()}};
    // A list that only one file has is compared with the empty kNone, so all of its units show as
    // added or removed. Lists are numbered from 1.
    const std::size_t lists = std::max(before.lists.size(), after.lists.size());
    for (std::size_t at = 0; at < lists; ++at) {
        static const std::vector<Slot> kNone;
        diffList(static_cast<int>(at) + 1, at < before.lists.size() ? before.lists[at] : kNone,
                 at < after.lists.size() ? after.lists[at] : kNone, oldNames, newNames, out);
    }
    // Both where the tail begins and its slots are compared, so moving the tail counts as a change
    // even when its slots are the same.
    if (before.tailStart != after.tailStart || before.tail != after.tail) {
        out.lines.push_back("tail: the slots after the last list changed; they begin at slot " +
                            std::to_string(after.tailStart) +
                            (after.tailStart != before.tailStart
                                 ? " (at slot " + std::to_string(before.tailStart) + " before)"
                                 : ""));
        out.json["tail changed"] = true;
    }
    // The raw files are compared byte by byte, apart from the table's own range.
    diffOutsideTable(oldFile, newFile, out);
    return out;
}

} // namespace kavrell::data
