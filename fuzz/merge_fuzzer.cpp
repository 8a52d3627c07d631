// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds kavrell-data's merge three versions of a small equipment file and game executable: BASE,
// and OURS and THEIRS, each BASE with edits read from the input (record bytes, units appended or
// cut off, units added to and removed from lists, list ends, bytes outside the units and the
// table, a longer file). The merge must give a clean Failure, a list of conflicts, or a result
// that
//   - holds, outside the count, the records and the table, only bytes that one of the sides
//     holds at the same place, and where only one side changed such a byte from BASE, its byte;
//   - re-diffs cleanly: the merged file differs from OURS only by changes that THEIRS made to
//     BASE, and from THEIRS only by changes that OURS made (field by field, unit by unit in each
//     list), but for the conflicts that the preferred side resolved, where it holds that side's.
// A crash, a hang or any other exception is found by the fuzzer.

#include "formats/byte_store.h"
#include "formats/table_lists.h"
#include "gamedata/diff.h"
#include "gamedata/merge.h"
#include "gamedata/unit_table.h"
#include "platform/failure.h"
#include "support/game_files.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using namespace kavrell;
using Json = nlohmann::ordered_json;

constexpr int kUnits = 6;

void check(bool holds) {
    if (!holds)
        std::abort();
}

// The input, a byte at a time; zeros once it runs out.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    [[nodiscard]] bool done() const { return at_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const Bytes& baseUnits() {
    static const Bytes file = test::namedUnits(kUnits);
    return file;
}

const Bytes& baseGame() {
    static const Bytes file = [] {
        std::vector<std::vector<int>> lists;
        for (int list = 1; list <= kListCount; ++list)
            lists.push_back({list % kUnits});
        return test::gameWithLists(lists);
    }();
    return file;
}

struct Version {
    Bytes units;
    Bytes game;
};

// One side: BASE with `edits` edits of four input bytes each.
Version sideOf(Input& input, int edits) {
    MemoryBytes units(baseUnits());
    std::vector<ListSlots> lists = readTableLists(baseGame()).lists;
    std::vector<std::pair<long long, std::uint8_t>> gameBytes;
    int count = kUnits;
    for (int edit = 0; edit < edits; ++edit) {
        const int op = input.next() % 8;
        const int a = input.next();
        const int b = input.next();
        const int c = input.next();
        ListSlots& list = lists[static_cast<std::size_t>((a * 256 + b) % kListCount)];
        switch (op) {
        case 0: // a byte of a record
            units.writeByte(recordOffset(a % count) + b % kRecordSize,
                            static_cast<std::uint8_t>(c));
            break;
        case 1: // a unit appended
            writeRecord(units, count, newRecord());
            units.writeByte(recordOffset(count) + field::kName,
                            static_cast<std::uint8_t>('A' + c % 26));
            units.writeByte(recordOffset(count) + field::kSoftAttack, static_cast<std::uint8_t>(a));
            writeCount(units, ++count);
            break;
        case 2: // the last unit cut off
            if (count > 1)
                writeCount(units, --count);
            break;
        case 3: // a unit added to a list
            list.push_back(encodeSlot(c % (kUnits + 4)));
            break;
        case 4: // a unit removed from a list
            if (!list.empty())
                list.erase(list.begin() + c % static_cast<int>(list.size()));
            break;
        case 5: // a byte outside the table, or past the executable's end
            gameBytes.emplace_back(c % 2 == 0 ? a * 256 + b : static_cast<long long>(kTableEnd) + a,
                                   static_cast<std::uint8_t>(c));
            break;
        case 6: // a byte after the last unit
            units.writeByte(recordOffset(count) + a % 60, static_cast<std::uint8_t>(b));
            break;
        case 7: // a list's end, or a slot that becomes one
            gameBytes.emplace_back(tableSlotOffset(1 + (a * 256 + b) % kSlotCount), c);
            gameBytes.emplace_back(tableSlotOffset(1 + (a * 256 + b) % kSlotCount) + 1, 255);
            break;
        }
    }
    MemoryBytes game(baseGame());
    if (lists != readTableLists(baseGame()).lists && !whyListsDoNotFit(lists))
        packLists(game, lists);
    for (const auto& [offset, byte] : gameBytes)
        game.writeByte(offset, byte);
    return {std::move(units).release(), std::move(game).release()};
}

data::ThreeVersions three(const Bytes& base, const Bytes& ours, const Bytes& theirs) {
    return {{base, "BASE"}, {ours, "OURS"}, {theirs, "THEIRS"}};
}

int byteAt(const Bytes& bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : -1;
}

// Outside the count, the records and the table: only the sides' bytes, and a byte that one side
// alone changed is that side's (unless a conflict resolved otherwise).
void checkLooseBytes(const Bytes& base, const Bytes& ours, const Bytes& theirs, const Bytes& merged,
                     std::size_t from, long long skipFirst, long long skipEnd, bool clean) {
    check(merged.size() <= std::max({base.size(), ours.size(), theirs.size(), from}));
    const std::size_t held = std::min({base.size(), ours.size(), theirs.size(), merged.size()});
    constexpr std::size_t kStretch = 4096;
    const auto same = [&](const Bytes& a, std::size_t at) {
        return std::equal(a.begin() + at, a.begin() + at + kStretch, merged.begin() + at);
    };
    for (std::size_t at = from; at < merged.size(); ++at) {
        while (at + kStretch <= held && same(base, at) && same(ours, at) && same(theirs, at))
            at += kStretch;
        if (at >= merged.size())
            break;
        if (static_cast<long long>(at) >= skipFirst && static_cast<long long>(at) < skipEnd)
            continue;
        const int b = byteAt(base, at);
        const int o = byteAt(ours, at);
        const int t = byteAt(theirs, at);
        check(merged[at] == o || merged[at] == t);
        if (clean && o == b)
            check(merged[at] == t);
        if (clean && t == b)
            check(merged[at] == o);
    }
}

// The pieces that the merge resolved for the preferred side: fields of units, and lists.
struct Resolved {
    std::set<std::pair<int, std::string>> fields;
    std::set<int> lists;
};

Resolved resolvedOf(const std::vector<data::Conflict>& conflicts) {
    Resolved resolved;
    for (const data::Conflict& conflict : conflicts) {
        const Json& json = conflict.json;
        if (json.contains("list"))
            resolved.lists.insert(json["list"].get<int>());
        else if (json.contains("unit"))
            resolved.fields.emplace(json["unit"].get<int>(), json["field"].get<std::string>());
    }
    return resolved;
}

// The field a change belongs to: the bytes after the name's end are the name's, which merges as
// one field.
std::string fieldOf(const Json& change) {
    const std::string field = change["field"].get<std::string>();
    return field == "after the name's end" ? "Name" : field;
}

// Whether `other` makes the change `change` shows: the same field to the same value, or for a
// change of the bytes after the name's end (which has no value), any change of the name.
bool sameChange(const Json& change, const Json& other) {
    if (fieldOf(other) != fieldOf(change))
        return false;
    return !change.contains("new") || (other.contains("new") && other["new"] == change["new"]);
}

// Every field that the merged file changed against one side is a change the other side made.
void checkUnitChanges(const Json& fromSide, const Json& otherSide, const Resolved& resolved) {
    for (const Json& unit : fromSide["units"]) {
        const int number = unit["unit"].get<int>();
        for (const Json& change : unit["changes"]) {
            if (resolved.fields.count({number, fieldOf(change)}) > 0)
                continue;
            bool made = false;
            for (const Json& other : otherSide["units"])
                if (other["unit"] == number)
                    for (const Json& otherChange : other["changes"])
                        made = made || sameChange(change, otherChange);
            check(made);
        }
    }
}

// What each list gained (more than 0) or lost (less than 0) of each unit from one version to
// another.
std::vector<std::map<int, int>> listChanges(const Bytes& from, const Bytes& to) {
    const TableLists before = readTableLists(from);
    const TableLists after = readTableLists(to);
    check(before.lists.size() == kListCount && after.lists.size() == kListCount);
    std::vector<std::map<int, int>> changes(kListCount);
    for (int list = 0; list < kListCount; ++list) {
        for (const Slot& slot : after.lists[list])
            ++changes[list][slotValue(slot)];
        for (const Slot& slot : before.lists[list])
            --changes[list][slotValue(slot)];
    }
    return changes;
}

// Every unit that a merged list gained or lost against one side, the other side's list gained
// or lost against BASE as often at least.
void checkListChanges(const Bytes& side, const Bytes& otherSide, const Bytes& merged,
                      const Resolved& resolved) {
    const std::vector<std::map<int, int>> fromSide = listChanges(side, merged);
    const std::vector<std::map<int, int>> made = listChanges(baseGame(), otherSide);
    for (int list = 0; list < kListCount; ++list) {
        if (resolved.lists.count(list + 1) > 0)
            continue;
        for (const auto& [unit, change] : fromSide[list]) {
            if (change == 0)
                continue;
            const auto found = made[list].find(unit);
            const int otherChange = found == made[list].end() ? 0 : found->second;
            check(change > 0 ? otherChange >= change : otherChange <= change);
        }
    }
}

// Every field that the merged file changed against one side is a change the other side made.
void checkUnitsRediff(const data::Differences& mergedFromOurs,
                      const data::Differences& mergedFromTheirs, const data::Differences& ours,
                      const data::Differences& theirs, const Resolved& resolved) {
    checkUnitChanges(mergedFromOurs.json, theirs.json, resolved);
    checkUnitChanges(mergedFromTheirs.json, ours.json, resolved);
}

void checkUnits(const Version& ours, const Version& theirs, const data::EquipmentMerge& merge) {
    const Bytes& merged = merge.merged;
    const int count = data::unitCount(merged, "merged");
    check(count <= kMaxCount);
    checkLooseBytes(baseUnits(), ours.units, theirs.units, merged,
                    static_cast<std::size_t>(recordOffset(count)), 0, 0, merge.conflicts.empty());
    if (merge.theirsMoved)
        return; // THEIRS's appended units have other numbers in the merged file
    const Resolved resolved = resolvedOf(merge.conflicts);
    const auto diff = [](const Bytes& a, const Bytes& b) {
        return data::diffEquipment(a, b, "a", "b");
    };
    const int shared =
        std::min({data::unitCount(ours.units, "o"), data::unitCount(theirs.units, "t"), count});
    const auto cut = [shared](const Bytes& file) {
        MemoryBytes units(Bytes(file.begin(), file.begin() + recordOffset(shared)));
        writeCount(units, shared);
        return units.bytes();
    };
    // Field by field on the units that every version has.
    const Bytes base = cut(baseUnits());
    checkUnitsRediff(diff(cut(ours.units), cut(merged)), diff(cut(theirs.units), cut(merged)),
                     diff(base, cut(ours.units)), diff(base, cut(theirs.units)), resolved);
}

void checkGame(const Version& ours, const Version& theirs, const data::FileMerge& merge,
               bool followed) {
    const Bytes& merged = merge.merged;
    checkLooseBytes(baseGame(), ours.game, theirs.game, merged, 0, kTableOffset, kTableEnd,
                    merge.conflicts.empty());
    check(readTableLists(merged).lists.size() == static_cast<std::size_t>(kListCount));
    if (followed)
        return; // THEIRS's slots name its appended units by their new numbers
    const Resolved resolved = resolvedOf(merge.conflicts);
    checkListChanges(ours.game, theirs.game, merged, resolved);
    checkListChanges(theirs.game, ours.game, merged, resolved);
}

void mergeFrom(Input& input) {
    const int flags = input.next();
    data::MergeChoices choices;
    if (flags % 3 > 0)
        choices.prefer = flags % 3 == 1 ? data::Side::Ours : data::Side::Theirs;
    choices.appendBoth = (flags & 4) != 0;
    const int oursEdits = input.next() % 16;
    const int theirsEdits = input.next() % 16;
    const Version ours = sideOf(input, oursEdits);
    const Version theirs = sideOf(input, theirsEdits);

    const data::EquipmentMerge units =
        data::mergeEquipment(three(baseUnits(), ours.units, theirs.units), choices);
    const bool withUnits = (flags & 8) != 0;
    const data::FileMerge game = data::mergeGame(three(baseGame(), ours.game, theirs.game), choices,
                                                 withUnits ? &units : nullptr);
    const bool conflicts = !units.conflicts.empty() || !game.conflicts.empty();
    if (conflicts && !choices.prefer)
        return;
    if (units.problems.empty())
        checkUnits(ours, theirs, units);
    if (game.problems.empty())
        checkGame(ours, theirs, game, withUnits && units.theirsMoved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    try {
        mergeFrom(input);
    } catch (const Failure&) {
        // a clean refusal: a version the merge cannot read
    }
    return 0;
}
