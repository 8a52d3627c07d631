// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "gamedata/merge.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <map>

namespace kavrell::data {
namespace {

using test::equipmentFile;
using test::unitRecord;

// The choices the cases use: none, --prefer ours, --prefer theirs and --append-both. The first
// member is the preferred side, the second appends both sides' units.
constexpr MergeChoices kNoChoice{};
constexpr MergeChoices kPreferOurs{Side::Ours, false};
constexpr MergeChoices kPreferTheirs{Side::Theirs, false};
constexpr MergeChoices kAppendBoth{std::nullopt, true};

// The labels name the versions in messages, as in "OURS is damaged".
ThreeVersions versions(const Bytes& base, const Bytes& ours, const Bytes& theirs) {
    return {{base, "BASE"}, {ours, "OURS"}, {theirs, "THEIRS"}};
}

// Only the printed line of each conflict, in order, so the cases compare the text a user reads.
std::vector<std::string> linesOf(const std::vector<Conflict>& conflicts) {
    std::vector<std::string> lines;
    for (const Conflict& conflict : conflicts)
        lines.push_back(conflict.line);
    return lines;
}

// An equipment file whose count is the number of records, with `after` placed past the last
// record. Two records take 102 bytes, so bytes after them start at 102.
Bytes units(const std::vector<Bytes>& records, const Bytes& after = {}) {
    Bytes file = equipmentFile(static_cast<int>(records.size()), records);
    file.insert(file.end(), after.begin(), after.end());
    return file;
}

// A tank and an infantry unit, and versions of them with one field changed.
const Bytes kTank = unitRecord("Tank A", {{field::kSoftAttack, 4}, {field::kCost, 10}});
// Byte 39 of the record is one the editor never shows; conflict lines call it Byte 39, and its
// BASE value is 10.
const Bytes kInfantry = unitRecord("Rifles", {{field::kMove, 3}, {field::kHidden39, 10}});

// The record is taken by value, so the caller's copy keeps its byte.
Bytes with(Bytes record, int offset, std::uint8_t byte) {
    record[static_cast<std::size_t>(offset)] = byte;
    return record;
}

// The whole name field is zeroed first, so a shorter name leaves none of the old one behind.
Bytes named(Bytes record, const std::string& name) {
    std::fill_n(record.begin(), kNameLength, 0);
    std::copy(name.begin(), name.end(), record.begin());
    return record;
}

// BASE of every equipment case: the tank, then the rifles.
const Bytes kBase = units({kTank, kInfantry});

// Each case: three equipment files built byte by byte, the merged file expected byte for byte
// (where a conflict is not resolved, OURS's piece stands in) and the conflicts said.
TEST(MergeUnits, ThreeWayCases) {
    // The tank with one field changed: Soft Attack 9 or 7, or Cost 20.
    const Bytes soft9 = with(kTank, field::kSoftAttack, 9);
    const Bytes soft7 = with(kTank, field::kSoftAttack, 7);
    const Bytes cost20 = with(kTank, field::kCost, 20);
    // Appended units that differ in name and Soft Attack.
    const Bytes newUnit = unitRecord("Heavy", {{field::kSoftAttack, 12}});
    const Bytes otherUnit = unitRecord("Light", {{field::kSoftAttack, 2}});
    // Each field goes to the side that changed it; where both changed it differently, OURS's value
    // stands unless a side is preferred. A conflict line prints values as the editor shows them:
    // the stored costs 10, 20 and 30 appear as 120, 240 and 360. A name is compared as one field,
    // so "Tonk A" against "Tank B" is one conflict, not one per changed byte.
    const struct {
        const char* name;
        Bytes ours;
        Bytes theirs;
        MergeChoices choices;
        Bytes expected;
        std::vector<std::string> conflicts;
    } cases[] = {
        {"ours changes a field",
         units({soft9, kInfantry}),
         kBase,
         kNoChoice,
         units({soft9, kInfantry}),
         {}},
        {"theirs changes a field",
         kBase,
         units({soft9, kInfantry}),
         kNoChoice,
         units({soft9, kInfantry}),
         {}},
        {"each side changes another field of one unit",
         units({soft9, kInfantry}),
         units({cost20, kInfantry}),
         kNoChoice,
         units({with(soft9, field::kCost, 20), kInfantry}),
         {}},
        {"both change a field alike",
         units({soft9, kInfantry}),
         units({soft9, kInfantry}),
         kNoChoice,
         units({soft9, kInfantry}),
         {}},
        {"both change a field differently",
         units({soft9, kInfantry}),
         units({soft7, kInfantry}),
         kNoChoice,
         units({soft9, kInfantry}),
         {"unit 0 \"Tank A\": Soft Attack 4 -> ours 9, theirs 7"}},
        {"--prefer theirs resolves it",
         units({soft9, kInfantry}),
         units({soft7, kInfantry}),
         kPreferTheirs,
         units({soft7, kInfantry}),
         {"unit 0 \"Tank A\": Soft Attack 4 -> ours 9, theirs 7"}},
        {"the cost as the editor shows it",
         units({cost20, kInfantry}),
         units({with(kTank, field::kCost, 30), kInfantry}),
         kNoChoice,
         units({cost20, kInfantry}),
         {"unit 0 \"Tank A\": Cost 120 -> ours 240, theirs 360"}},
        {"the name is one field, not its bytes",
         units({named(kTank, "Tonk A"), kInfantry}),
         units({named(kTank, "Tank B"), kInfantry}),
         kNoChoice,
         units({named(kTank, "Tonk A"), kInfantry}),
         {"unit 0 \"Tank A\": Name \"Tank A\" -> ours \"Tonk A\", theirs \"Tank B\""}},
        {"a name on one side, a field on the other",
         units({named(kTank, "Tiger"), kInfantry}),
         units({soft7, kInfantry}),
         kNoChoice,
         units({named(soft7, "Tiger"), kInfantry}),
         {}},
        {"a never-shown byte merges like a field",
         kBase,
         units({kTank, with(kInfantry, field::kHidden39, 11)}),
         kNoChoice,
         units({kTank, with(kInfantry, field::kHidden39, 11)}),
         {}},
        {"a never-shown byte changed differently",
         units({kTank, with(kInfantry, field::kHidden39, 11)}),
         units({kTank, with(kInfantry, field::kHidden39, 12)}),
         kNoChoice,
         units({kTank, with(kInfantry, field::kHidden39, 11)}),
         {"unit 1 \"Rifles\": Byte 39 10 -> ours 11, theirs 12"}},
        {"appended by ours",
         units({kTank, kInfantry, newUnit}),
         kBase,
         kNoChoice,
         units({kTank, kInfantry, newUnit}),
         {}},
        {"appended by theirs, a field changed by ours",
         units({soft9, kInfantry}),
         units({kTank, kInfantry, newUnit}),
         kNoChoice,
         units({soft9, kInfantry, newUnit}),
         {}},
        {"appended by both alike: one copy",
         units({kTank, kInfantry, newUnit}),
         units({kTank, kInfantry, newUnit}),
         kNoChoice,
         units({kTank, kInfantry, newUnit}),
         {}},
        {"appended by both differently",
         units({kTank, kInfantry, newUnit}),
         units({kTank, kInfantry, otherUnit}),
         kNoChoice,
         units({kTank, kInfantry, newUnit}),
         {"unit 2: appended by both sides, ours \"Heavy\", theirs \"Light\""}},
        {"appended by both under one name",
         units({kTank, kInfantry, newUnit}),
         units({kTank, kInfantry, with(newUnit, field::kMove, 5)}),
         kPreferTheirs,
         units({kTank, kInfantry, with(newUnit, field::kMove, 5)}),
         {"unit 2: appended by both sides, ours \"Heavy\", theirs \"Heavy\", which differ in "
          "Move"}},
        {"--append-both: theirs's after ours's",
         units({kTank, kInfantry, newUnit}),
         units({kTank, kInfantry, otherUnit}),
         kAppendBoth,
         units({kTank, kInfantry, newUnit, otherUnit}),
         {}},
        {"cut off by one side, untouched by the other",
         units({kTank}),
         kBase,
         kNoChoice,
         units({kTank}),
         {}},
        {"cut off by one side, changed by the other",
         units({kTank}),
         units({kTank, with(kInfantry, field::kMove, 4)}),
         kNoChoice,
         units({kTank}),
         {"unit 1 \"Rifles\": removed by ours, changed by theirs"}},
        {"cut off by one side, appended after by the other",
         units({kTank}),
         units({kTank, kInfantry, newUnit}),
         kPreferTheirs,
         units({kTank, kInfantry, newUnit}),
         {"the unit count 2 -> ours 1, theirs 3: units removed by one side lie before units "
          "that the other keeps"}},
        {"the same, resolved for the side that cut",
         units({kTank}),
         units({kTank, kInfantry, newUnit}),
         kPreferOurs,
         units({kTank}),
         {"the unit count 2 -> ours 1, theirs 3: units removed by one side lie before units "
          "that the other keeps"}},
        {"bytes after the last unit changed by one side",
         kBase,
         units({kTank, kInfantry}, {1, 2, 3}),
         kNoChoice,
         units({kTank, kInfantry}, {1, 2, 3}),
         {}},
        {"bytes after the last unit changed differently",
         units({kTank, kInfantry}, {1, 2}),
         units({kTank, kInfantry}, {1, 3}),
         kNoChoice,
         units({kTank, kInfantry}, {1, 2}),
         {"after the last unit: bytes changed differently on both sides: 1 byte, at 103"}},
    };
    // Each case merges against kBase and compares the merged bytes and the conflict lines in
    // order; no case may yield a problem. In the last case, the bytes after the units start at 102
    // and differ in the second one, which the line reports at 103. When OURS cuts unit 1 and
    // THEIRS appends after it, --prefer theirs keeps all three units and --prefer ours keeps only
    // the tank.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EquipmentMerge merge = mergeEquipment(versions(kBase, c.ours, c.theirs), c.choices);
        EXPECT_EQ(merge.merged, c.expected);
        EXPECT_EQ(linesOf(merge.conflicts), c.conflicts);
        EXPECT_TRUE(merge.problems.empty());
    }
}

// OURS appends A and B as units 2 and 3, and THEIRS appends C as unit 2; with --append-both, C
// follows them as unit 4. So first is 2, THEIRS's first appended unit, and shift is 2, the number
// of units OURS appended.
TEST(MergeUnits, AppendBothSaysWhichNumbersTheirsUnitsGet) {
    const Bytes ours = units({kTank, kInfantry, unitRecord("A"), unitRecord("B")});
    const Bytes theirs = units({kTank, kInfantry, unitRecord("C")});
    const EquipmentMerge merge = mergeEquipment(versions(kBase, ours, theirs), kAppendBoth);
    ASSERT_TRUE(merge.theirsMoved);
    EXPECT_EQ(merge.theirsMoved->first, 2);
    EXPECT_EQ(merge.theirsMoved->shift, 2);
    EXPECT_EQ(merge.notes, std::vector<std::string>{"both sides appended units: theirs's unit 2 "
                                                    "is the merged file's unit 4, after ours's"});
}

// One byte short: a count of 2 needs 102 bytes, and OURS has 101.
TEST(MergeUnits, RefusesDamagedVersionsAndTooManyUnits) {
    Bytes shortFile = kBase;
    shortFile.pop_back();
    EXPECT_EQ(errorOf([&] { (void)mergeEquipment(versions(kBase, shortFile, kBase), kNoChoice); }),
              "OURS is damaged: its count says 2 units, which need 102 bytes, but it has 101; "
              "nothing was merged.");
    // A THEIRS of only the two count bytes 0 and 200, shown as 00 c8. A second count byte of 128
    // or more is refused, and the whole merge fails with the version's label in the message.
    EXPECT_EQ(errorOf([&] {
                  (void)mergeEquipment(versions(kBase, kBase, {0, 200}), kNoChoice);
              }),
              "Cannot read the units of THEIRS: the unit count holds the bytes 00 c8, but a "
              "count's second byte is below 128: the file is damaged or is no equipment file.");

    // BASE holds kMaxCount - 1 units and each side appends one, which fits on either side alone.
    // With --append-both the merged file would need 32768 units against a count of at most 32767,
    // and this comes back as a problem, not a failure.
    std::vector<Bytes> records(kMaxCount - 1, kTank);
    const Bytes base = units(records);
    records.push_back(unitRecord("A"));
    const Bytes ours = units(records);
    records.back() = unitRecord("B");
    const Bytes theirs = units(records);
    const EquipmentMerge merge = mergeEquipment(versions(base, ours, theirs), kAppendBoth);
    EXPECT_EQ(merge.problems, std::vector<std::string>{"the merged equipment file would hold "
                                                       "32768 units, but its count holds at "
                                                       "most 32767"});
}

// A game executable whose 168 lists hold the units k and k + 1000 (list k), but for the lists
// given; then the slots of `tail`, then zero slots.
Bytes gameWith(const std::map<int, std::vector<int>>& lists, const std::vector<Slot>& tail = {}) {
    // List k holds units k and k + 1000 and then an end, unless given. gameWith({}) thus fills 3
    // slots per list, 504 in all, and the tail follows right after the last end.
    std::vector<Slot> slots;
    for (int list = 1; list <= kListCount; ++list) {
        const auto given = lists.find(list);
        for (int unit : given != lists.end() ? given->second : std::vector<int>{list, list + 1000})
            slots.push_back(test::unitSlot(unit));
        slots.push_back(test::T);
    }
    slots.insert(slots.end(), tail.begin(), tail.end());
    return test::gameWithSlots(slots);
}

// Every list empty, but for the lists given.
std::map<int, std::vector<int>> emptyLists(std::map<int, std::vector<int>> lists) {
    // try_emplace leaves the given lists as they are and adds an empty one for every other number.
    for (int list = 1; list <= kListCount; ++list)
        lists.try_emplace(list);
    return lists;
}

Bytes withByte(Bytes file, long long offset, std::uint8_t byte) {
    file[static_cast<std::size_t>(offset)] = byte;
    return file;
}

// The end of list k of gameWith({}), which lies in slot 3k.
Bytes withEnd(const Bytes& game, int list, std::uint8_t low) {
    // In gameWith({}) list k takes slots 3k - 2 to 3k, so its end is slot 3k: list 3 ends in slot
    // 9. Only the slot's first byte changes, as the conflict line "7, 255" shows.
    return withByte(game, tableSlotOffset(3 * list), low);
}

// BASE of the list cases.
const Bytes kBaseGame = gameWith({});

// The units from first to first + count - 1; unitsFrom(2000, 62) gives 2000 to 2061.
std::vector<int> unitsFrom(int first, int count) {
    std::vector<int> units;
    for (int unit = first; unit < first + count; ++unit)
        units.push_back(unit);
    return units;
}

// Each case: three game executables built byte by byte, the merged one expected byte for byte
// (the slots after the merged lists stay OURS's, as Save Changes leaves them) and the conflicts.
TEST(MergeLists, ThreeWayCases) {
    // When the merged lists take one slot fewer than OURS's, the slot after them keeps OURS's
    // bytes. In "each side changes another list", OURS lengthens list 50 to 505 slots and THEIRS
    // shortens list 60 to 503. The merge has 504 slots, and OURS's slot 505, its end of list 168,
    // stays.
    const std::vector<Slot> oursLastEnd{test::T}; // OURS's end of list 168, one slot further on
    const struct {
        const char* name;
        Bytes ours;
        Bytes theirs;
        MergeChoices choices;
        Bytes expected;
        std::vector<std::string> conflicts;
    } cases[] = {
        {"ours adds a unit",
         gameWith({{50, {50, 1050, 7}}}),
         kBaseGame,
         kNoChoice,
         gameWith({{50, {50, 1050, 7}}}),
         {}},
        {"theirs removes a unit",
         kBaseGame,
         gameWith({{50, {1050}}}),
         kNoChoice,
         gameWith({{50, {1050}}}),
         {}},
        {"each side changes another list",
         gameWith({{50, {50, 1050, 7}}}),
         gameWith({{60, {1060}}}),
         kNoChoice,
         gameWith({{50, {50, 1050, 7}}, {60, {1060}}}, oursLastEnd),
         {}},
        {"both add to one list: ours's order, theirs's additions after",
         gameWith({{50, {50, 1050, 7}}}),
         gameWith({{50, {8, 50, 1050}}}),
         kNoChoice,
         gameWith({{50, {50, 1050, 7, 8}}}),
         {}},
        {"both add the same unit: once",
         gameWith({{50, {50, 1050, 7}}}),
         gameWith({{50, {7, 50, 1050}}}),
         kNoChoice,
         gameWith({{50, {50, 1050, 7}}}),
         {}},
        {"ours adds, theirs removes another unit",
         gameWith({{50, {50, 1050, 7}}}),
         gameWith({{50, {1050}}}),
         kNoChoice,
         gameWith({{50, {1050, 7}}}, oursLastEnd),
         {}},
        {"ours reorders, theirs adds",
         gameWith({{50, {1050, 50}}}),
         gameWith({{50, {50, 1050, 9}}}),
         kNoChoice,
         gameWith({{50, {1050, 50, 9}}}),
         {}},
        {"a unit added by one side, removed by the other",
         gameWith({{50, {1050}}}),
         gameWith({{50, {50, 1050, 50}}}),
         kNoChoice,
         gameWith({{50, {1050}}}),
         {"Germany / Tank: unit 50 added by theirs, removed by ours"}},
        {"the same, resolved for theirs",
         gameWith({{50, {1050}}}),
         gameWith({{50, {50, 1050, 50}}}),
         kPreferTheirs,
         gameWith({{50, {1050, 50, 50}}}),
         {"Germany / Tank: unit 50 added by theirs, removed by ours"}},
        {"a list's end changed by one side",
         withEnd(kBaseGame, 3, 7),
         gameWith({{60, {1060}}}),
         kNoChoice,
         withEnd(gameWith({{60, {1060}}}, oursLastEnd), 3, 7),
         {}},
        {"a list's end changed differently",
         withEnd(gameWith({{60, {1060}}}), 3, 7),
         withEnd(kBaseGame, 3, 8),
         kNoChoice,
         withEnd(gameWith({{60, {1060}}}), 3, 7),
         {"Norway / Recon: its end 255, 255 -> ours 7, 255, theirs 8, 255"}},
        {"a byte outside the table changed by one side",
         gameWith({{50, {7}}}),
         withByte(kBaseGame, 100, 1),
         kNoChoice,
         withByte(gameWith({{50, {7}}}), 100, 1),
         {}},
        {"bytes outside the table changed differently",
         withByte(kBaseGame, 100, 1),
         withByte(kBaseGame, 100, 2),
         kNoChoice,
         withByte(kBaseGame, 100, 1),
         {"outside the table: bytes changed differently on both sides: 1 byte, at 100"}},
    };
    // No equipment merge is given here, so the lists are merged by number alone, and units such as
    // 1050 pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileMerge merge =
            mergeGame(versions(kBaseGame, c.ours, c.theirs), c.choices, nullptr);
        EXPECT_EQ(merge.merged, c.expected);
        EXPECT_EQ(linesOf(merge.conflicts), c.conflicts);
        EXPECT_TRUE(merge.problems.empty());
    }
}

// Lists that each side could hold, but not together: nothing is written, and the problem says
// by how much.
TEST(MergeLists, RefusesWhatTheTableCannotHold) {
    const struct {
        const char* name;
        Bytes base;
        Bytes ours;
        Bytes theirs;
        std::vector<std::string> problems;
    } cases[] = {
        {"more slots than the table has",
         kBaseGame,
         gameWith({{1, unitsFrom(2000, 62)}}),
         gameWith({{2, unitsFrom(3000, 62)}}),
         {"the lists need 624 slots with their ends, but the table has 620"}},
        {"a list of more than 199 units",
         gameWith(emptyLists({})),
         gameWith(emptyLists({{1, unitsFrom(2000, 100)}})),
         gameWith(emptyLists({{1, unitsFrom(3000, 100)}})),
         {"Norway / Infantry: 200 units, but a list holds at most 199"}},
        {"a slot that names no unit",
         kBaseGame,
         withByte(kBaseGame, tableSlotOffset(13) + 1, 128),
         kBaseGame,
         {"Norway / Artillery: 32773 is not a unit number from 0 to 32767"}},
    };
    // In the first case BASE has 504 slots, and each side gives one list 62 units instead of 2:
    // 564 slots alone, but 504 + 60 + 60 = 624 together, past the table's 620. In the second, 100
    // different units from each side make 200 in list 1. In the third, slot 13 holds unit 5, the
    // first unit of list 5, Norway / Artillery; a second byte of 128 makes it read as 32773.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileMerge merge = mergeGame(versions(c.base, c.ours, c.theirs), kNoChoice, nullptr);
        EXPECT_EQ(merge.problems, c.problems);
    }
}

// Both files at once, where one side appended units: the lists follow THEIRS's units that
// --append-both moved, and a number that means another unit on each side is said.
TEST(MergeLists, UnitsAppendedBySidesAndTheListsThatNameThem) {
    // BASE's two units, plus a third appended by each side and named after that side.
    const Bytes base = units({kTank, kInfantry});
    const Bytes oursUnits = units({kTank, kInfantry, unitRecord("Ours")});
    const Bytes theirsUnits = units({kTank, kInfantry, unitRecord("Theirs")});
    // BASE's lists are all empty. OURS puts its unit 2, "Ours", in list 5, and THEIRS puts its
    // unit 2, "Theirs", in list 6.
    const Bytes baseGame = gameWith(emptyLists({}));
    const Bytes oursGame = gameWith(emptyLists({{5, {2}}}));
    const Bytes theirsGame = gameWith(emptyLists({{6, {2}}}));
    const struct {
        const char* name;
        Bytes theirsUnits;
        MergeChoices choices;
        Bytes expected;
        std::vector<std::string> notes;
    } cases[] = {
        {"--append-both: theirs's slot follows its unit",
         theirsUnits,
         kAppendBoth,
         gameWith(emptyLists({{5, {2}}, {6, {3}}})),
         {"1 slot of theirs's lists named units that --append-both moved, and now name them "
          "where they are"}},
        {"theirs names a unit it does not have",
         base,
         kNoChoice,
         gameWith(emptyLists({{5, {2}}, {6, {2}}})),
         {"Norway / Anti Air names unit 2 from theirs's list, where it meant a unit that theirs "
          "does not have; in the merged file unit 2 is \"Ours\": the numbers mean different "
          "units on each side"}},
        {"both appended a unit 2, resolved for theirs",
         theirsUnits,
         kPreferTheirs,
         gameWith(emptyLists({{5, {2}}, {6, {2}}})),
         {"Norway / Artillery names unit 2 from ours's list, where it meant ours's \"Ours\"; in "
          "the merged file unit 2 is \"Theirs\": the numbers mean different units on each "
          "side"}},
    };
    // In the first case --append-both moves THEIRS's unit 2 to 3, and list 6 follows it. In the
    // second THEIRS has no unit 2, so list 6 keeps a 2 that now means "Ours". In the third
    // THEIRS's unit 2 wins, so OURS's list 5 keeps a 2 that now names "Theirs". Each case yields a
    // note, not a problem.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The equipment merge runs first: mergeGame takes its result to learn which units moved
        // and what each number names.
        const EquipmentMerge merged =
            mergeEquipment(versions(base, oursUnits, c.theirsUnits), c.choices);
        const FileMerge game =
            mergeGame(versions(baseGame, oursGame, theirsGame), c.choices, &merged);
        EXPECT_EQ(game.merged, c.expected);
        EXPECT_EQ(game.notes, c.notes);
        EXPECT_TRUE(game.problems.empty());
    }
}

TEST(MergeLists, RefusesUnitsThatTheMergedEquipmentFileDoesNotHave) {
    const Bytes base = units({kTank, kInfantry});
    // BASE on every side, so the merged file holds only units 0 and 1.
    const EquipmentMerge merged = mergeEquipment(versions(base, base, base), kNoChoice);
    // OURS's list 7 names units 1 and 2; unit 2 is past the merged file's last unit, so the merge
    // reports a problem.
    const FileMerge game =
        mergeGame(versions(gameWith(emptyLists({})), gameWith(emptyLists({{7, {1, 2}}})),
                           gameWith(emptyLists({}))),
                  kNoChoice, &merged);
    EXPECT_EQ(game.problems, std::vector<std::string>{"Norway / Air Def: unit 2 is not in the "
                                                      "merged equipment file, which has 2 units"});
}

} // namespace
} // namespace kavrell::data
