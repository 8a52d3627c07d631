// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of three versions of the game executable: the purchase lists list by list, as sets
// of units in order, and the bytes outside the table byte by byte.

#include "formats/byte_store.h"
#include "gamedata/merge_pieces.h"
#include "gamedata/purchase_lists.h"
#include "platform/failure.h"

#include <algorithm>
#include <map>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;
using UnitCounts = std::map<int, int>;

constexpr auto kTableBytes = static_cast<std::size_t>(kTableEnd - kTableOffset);

ByteSpan tableOf(ByteSpan game) {
    return game.subspan(static_cast<std::size_t>(kTableOffset), kTableBytes);
}

bool sameBytes(ByteSpan a, ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void checkHoldsTable(const Version& version) {
    if (const std::optional<std::string> cut =
            whyTableIsCut(static_cast<long long>(version.bytes.size())))
        throw Failure(version.described + " " + *cut + "; nothing was merged.");
}

// A version's lists must all be ended to be merged list by list.
void checkAllEnded(const TableLists& table, const Version& version) {
    if (table.lists.size() < static_cast<std::size_t>(kListCount))
        throw Failure("The table of " + version.described + " ends only " +
                      std::to_string(table.lists.size()) + " of its " + std::to_string(kListCount) +
                      " lists (`kavrell-data check` says more); nothing was merged.");
}

// THEIRS's slots that name the units --append-both moved, made to name them where they are
// now. Returns how many slots changed.
int followMovedUnits(TableLists& theirs, const MovedUnits& moved) {
    int followed = 0;
    for (ListSlots& list : theirs.lists)
        for (Slot& slot : list)
            if (moved.holds(slotValue(slot))) {
                slot = encodeSlot(slotValue(slot) + moved.shift);
                ++followed;
            }
    return followed;
}

std::string unitText(int unit, const UnitNames* names) {
    std::string text = "unit " + std::to_string(unit);
    if (names)
        if (const std::optional<std::string> name = names->of(unit))
            text += " \"" + *name + "\"";
    return text;
}

UnitCounts countsOf(const ListSlots& list) {
    UnitCounts counts;
    for (const Slot& slot : list)
        ++counts[slotValue(slot)];
    return counts;
}

int countIn(const UnitCounts& counts, int unit) {
    const auto found = counts.find(unit);
    return found == counts.end() ? 0 : found->second;
}

Conflict unitConflict(int list, int unit, int base, int ours, int theirs, const UnitNames* names) {
    const bool oursAdds = ours > base;
    Json json{{"list", list}, {"title", listTitle(list)}, {"unit", unit}};
    json.update(threeValuesJson(base, ours, theirs));
    return {listTitle(list) + ": " + unitText(unit, names) + " added by " +
                (oursAdds ? "ours, removed by theirs" : "theirs, removed by ours"),
            json};
}

// How often each unit stands in the merged list: what either side added is added, what either
// side removed is removed; added by one side and removed by the other, a conflict.
UnitCounts mergedCounts(int list, const ListSlots& base, const ListSlots& ours,
                        const ListSlots& theirs, const MergeChoices& choices,
                        const UnitNames* names, FileMerge& out) {
    const UnitCounts inBase = countsOf(base);
    const UnitCounts inOurs = countsOf(ours);
    const UnitCounts inTheirs = countsOf(theirs);
    UnitCounts all = inBase;
    all.insert(inOurs.begin(), inOurs.end());
    all.insert(inTheirs.begin(), inTheirs.end());
    UnitCounts wanted;
    for (const auto& [unit, any] : all) {
        const int b = countIn(inBase, unit);
        const int o = countIn(inOurs, unit);
        const int t = countIn(inTheirs, unit);
        if ((o > b && t < b) || (o < b && t > b)) {
            out.conflicts.push_back(unitConflict(list, unit, b, o, t, names));
            wanted[unit] = sideOf(Pick::Conflict, choices) == Side::Ours ? o : t;
        } else {
            wanted[unit] = b + std::max({o - b, t - b, 0}) + std::min({o - b, t - b, 0});
        }
    }
    return wanted;
}

// One list: the side that changed it, or OURS's units in OURS's order and THEIRS's additions
// after them in THEIRS's order.
ListSlots mergeList(int list, const ListSlots& base, const ListSlots& ours, const ListSlots& theirs,
                    const MergeChoices& choices, const UnitNames* names, FileMerge& out) {
    if (const Pick whole = pick(base, ours, theirs); whole != Pick::Conflict)
        return whole == Pick::Ours ? ours : theirs;
    const UnitCounts wanted = mergedCounts(list, base, ours, theirs, choices, names, out);
    UnitCounts placed;
    ListSlots merged;
    for (const ListSlots* side : {&ours, &theirs})
        for (const Slot& slot : *side)
            if (placed[slotValue(slot)] < countIn(wanted, slotValue(slot))) {
                merged.push_back(slot);
                ++placed[slotValue(slot)];
            }
    return merged;
}

std::string slotText(Slot slot) {
    return std::to_string(slot.low) + ", " + std::to_string(slot.high);
}

// A list's end: every end is written as 255, 255, but any slot whose high byte is 255 ends a
// list, and a side may have written another.
Slot mergeEnd(int list, Slot base, Slot ours, Slot theirs, const MergeChoices& choices,
              FileMerge& out) {
    const Pick picked = pick(base, ours, theirs);
    if (picked == Pick::Conflict) {
        Json json{{"list", list}, {"title", listTitle(list)}, {"field", "end"}};
        json.update(threeValuesJson(slotText(base), slotText(ours), slotText(theirs)));
        out.conflicts.push_back({listTitle(list) + ": its end " +
                                     threeValues(slotText(base), slotText(ours), slotText(theirs)),
                                 json});
    }
    return sideOf(picked, choices) == Side::Ours ? ours : theirs;
}

struct MergedTable {
    std::vector<ListSlots> lists;
    std::vector<Slot> ends;
};

MergedTable mergeLists(const TableLists& base, const TableLists& ours, const TableLists& theirs,
                       const MergeChoices& choices, const UnitNames* names, FileMerge& out) {
    MergedTable table;
    for (int at = 0; at < kListCount; ++at) {
        const int list = at + 1;
        table.lists.push_back(
            mergeList(list, base.lists[at], ours.lists[at], theirs.lists[at], choices, names, out));
        table.ends.push_back(mergeEnd(list, base.terminators[at], ours.terminators[at],
                                      theirs.terminators[at], choices, out));
    }
    return table;
}

// The lists packed from slot 1 as Save Changes packs them, each with its merged end; the slots
// after the last list stay OURS's.
void packTable(const MergedTable& table, Bytes& game) {
    MemoryBytes bytes(std::move(game));
    packLists(bytes, table.lists);
    int slot = 0;
    for (std::size_t at = 0; at < table.lists.size(); ++at) {
        slot += static_cast<int>(table.lists[at].size()) + 1;
        if (table.ends[at] != kTerminator)
            writeSlot(bytes, tableSlotOffset(slot), table.ends[at]);
    }
    game = std::move(bytes).release();
}

// What keeps the merged lists from being written, as import-lists refuses them.
void checkLists(const std::vector<ListSlots>& lists, std::optional<int> unitCount, FileMerge& out) {
    for (std::size_t at = 0; at < lists.size(); ++at) {
        const std::string title = listTitle(static_cast<int>(at) + 1);
        if (const std::optional<std::string> tooLong = whyListTooLong(lists[at].size()))
            out.problems.push_back(title + ": " + *tooLong);
        for (const Slot& slot : lists[at]) {
            const int unit = slotValue(slot);
            if (!holdsSlotUnit(slot))
                out.problems.push_back(title + ": " + notASlotUnit(std::to_string(unit)));
            else if (unitCount && unit >= *unitCount)
                out.problems.push_back(
                    title + ": " +
                    unitNotInFile(std::to_string(unit), *unitCount, kMergedEquipmentFile));
        }
    }
}

void checkFit(const std::vector<ListSlots>& lists, FileMerge& out) {
    if (const std::optional<std::string> problem = whyListsDoNotFit(lists))
        out.problems.push_back(*problem);
}

// A list that names a unit beyond BASE's count as one side's list does, where the merged file's
// unit of that number is not the unit that side meant: one side appended units, and the numbers
// may mean different units on each side.
class UnitsBeyondBase {
  public:
    UnitsBeyondBase(const EquipmentMerge& units)
        : units_(units), merged_(readUnitRecords(units.merged, std::string(kMergedEquipmentFile))) {
    }

    void note(int list, int unit, Side side, FileMerge& out) const {
        const std::optional<Record> meant = unitMeant(unit, side);
        const std::optional<Record> merged = recordOf(merged_, unit);
        if (meant == merged)
            return;
        const std::string name(sideName(side));
        out.notes.push_back(listTitle(list) + " names unit " + std::to_string(unit) + " from " +
                            name + "'s list, where it meant " +
                            (meant ? name + "'s \"" + decodeName(*meant) + "\""
                                   : "a unit that " + name + " does not have") +
                            "; in the merged file unit " + std::to_string(unit) + " is " +
                            (merged ? "\"" + decodeName(*merged) + "\"" : "missing") +
                            ": the numbers mean different units on each side");
    }

  private:
    static std::optional<Record> recordOf(const UnitRecords& records, int unit) {
        if (unit < 0 || unit >= records.count)
            return std::nullopt;
        return records.record(unit);
    }

    // The unit that a side's slot named, before --append-both moved it.
    std::optional<Record> unitMeant(int unit, Side side) const {
        if (side == Side::Ours)
            return recordOf(units_.ours, unit);
        const std::optional<MovedUnits>& moved = units_.theirsMoved;
        if (moved && moved->holds(unit - moved->shift))
            unit -= moved->shift;
        return recordOf(units_.theirs, unit);
    }

    const EquipmentMerge& units_;
    UnitRecords merged_;
};

void noteUnitsBeyondBase(const std::vector<ListSlots>& merged, const TableLists& ours,
                         const TableLists& theirs, const EquipmentMerge& units, FileMerge& out) {
    const UnitsBeyondBase beyond(units);
    for (std::size_t at = 0; at < merged.size(); ++at) {
        const int list = static_cast<int>(at) + 1;
        for (const auto& [unit, times] : countsOf(merged[at])) {
            if (unit < units.baseCount)
                continue;
            for (const Side side : {Side::Ours, Side::Theirs}) {
                const TableLists& lists = side == Side::Ours ? ours : theirs;
                if (at < lists.lists.size() && countIn(countsOf(lists.lists[at]), unit) > 0)
                    beyond.note(list, unit, side, out);
            }
        }
    }
}

// The lists: a whole table that only one side changed is that side's, byte for byte;
// otherwise list by list, packed anew.
std::vector<ListSlots> mergeTable(const ThreeVersions& files, const TableLists& theirs,
                                  bool theirsFollowed, const MergeChoices& choices,
                                  const UnitNames* names, FileMerge& out) {
    const ByteSpan base = tableOf(files.base.bytes);
    const ByteSpan ours = tableOf(files.ours.bytes);
    const Pick whole =
        theirsFollowed ? Pick::Conflict : pick(base, ours, tableOf(files.theirs.bytes), sameBytes);
    if (whole != Pick::Conflict) {
        const ByteSpan table = whole == Pick::Ours ? ours : tableOf(files.theirs.bytes);
        std::copy(table.begin(), table.end(), out.merged.begin() + kTableOffset);
        const TableLists merged = readTableLists(out.merged);
        if (merged.lists.size() < static_cast<std::size_t>(kListCount))
            out.problems.push_back("the merged table ends only " +
                                   std::to_string(merged.lists.size()) + " lists");
        return merged.lists;
    }
    const TableLists baseLists = readTableLists(files.base.bytes);
    const TableLists oursLists = readTableLists(files.ours.bytes);
    checkAllEnded(baseLists, files.base);
    checkAllEnded(oursLists, files.ours);
    checkAllEnded(theirs, files.theirs);
    const MergedTable table = mergeLists(baseLists, oursLists, theirs, choices, names, out);
    checkFit(table.lists, out);
    if (out.problems.empty())
        packTable(table, out.merged);
    return table.lists;
}

} // namespace

FileMerge mergeGame(const ThreeVersions& files, const MergeChoices& choices,
                    const EquipmentMerge* units) {
    for (const Version* version : {&files.base, &files.ours, &files.theirs})
        checkHoldsTable(*version);
    FileMerge out;
    const LooseBytes outsideTable{"outside the table", 0, static_cast<std::size_t>(kTableOffset),
                                  static_cast<std::size_t>(kTableEnd)};
    out.merged = mergeLooseBytes(files, outsideTable, choices, out);
    std::optional<UnitNames> names;
    if (units)
        names = unitNames(units->merged, std::string(kMergedEquipmentFile));
    TableLists theirs = readTableLists(files.theirs.bytes);
    const int followed =
        units && units->theirsMoved ? followMovedUnits(theirs, *units->theirsMoved) : 0;
    if (followed > 0)
        out.notes.push_back(std::to_string(followed) + (followed == 1 ? " slot" : " slots") +
                            " of theirs's lists named units that --append-both moved, and now "
                            "name them where they are");
    const std::vector<ListSlots> lists =
        mergeTable(files, theirs, followed > 0, choices, names ? &*names : nullptr, out);
    checkLists(lists, names ? std::optional<int>(names->count) : std::nullopt, out);
    if (units)
        noteUnitsBeyondBase(lists, readTableLists(files.ours.bytes), theirs, *units, out);
    return out;
}

} // namespace kavrell::data
