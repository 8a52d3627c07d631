// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/merge.h"
#include "error_of.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <map>

namespace kavrell::data {
namespace {

using test::equipmentFile;
using test::unitRecord;

constexpr MergeChoices kNoChoice{};
constexpr MergeChoices kPreferOurs{Side::Ours, false};
constexpr MergeChoices kPreferTheirs{Side::Theirs, false};
constexpr MergeChoices kAppendBoth{std::nullopt, true};

ThreeVersions versions(const Bytes& base, const Bytes& ours, const Bytes& theirs) {
    return {{base, "BASE"}, {ours, "OURS"}, {theirs, "THEIRS"}};
}

std::vector<std::string> linesOf(const std::vector<Conflict>& conflicts) {
    std::vector<std::string> lines;
    for (const Conflict& conflict : conflicts)
        lines.push_back(conflict.line);
    return lines;
}

Bytes units(const std::vector<Bytes>& records, const Bytes& after = {}) {
    Bytes file = equipmentFile(static_cast<int>(records.size()), records);
    file.insert(file.end(), after.begin(), after.end());
    return file;
}

// A tank and an infantry unit, and versions of them with one field changed.
const Bytes kTank = unitRecord("Tank A", {{field::kSoftAttack, 4}, {field::kCost, 10}});
const Bytes kInfantry = unitRecord("Rifles", {{field::kMove, 3}, {field::kHidden39, 10}});

Bytes with(Bytes record, int offset, std::uint8_t byte) {
    record[static_cast<std::size_t>(offset)] = byte;
    return record;
}

Bytes named(Bytes record, const std::string& name) {
    std::fill_n(record.begin(), kNameLength, 0);
    std::copy(name.begin(), name.end(), record.begin());
    return record;
}

const Bytes kBase = units({kTank, kInfantry});

// Each case: three equipment files built byte by byte, the merged file expected byte for byte
// (where a conflict is not resolved, OURS's piece stands in) and the conflicts said.
TEST(MergeUnits, ThreeWayCases) {
    const Bytes soft9 = with(kTank, field::kSoftAttack, 9);
    const Bytes soft7 = with(kTank, field::kSoftAttack, 7);
    const Bytes cost20 = with(kTank, field::kCost, 20);
    const Bytes newUnit = unitRecord("Heavy", {{field::kSoftAttack, 12}});
    const Bytes otherUnit = unitRecord("Light", {{field::kSoftAttack, 2}});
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EquipmentMerge merge = mergeEquipment(versions(kBase, c.ours, c.theirs), c.choices);
        EXPECT_EQ(merge.merged, c.expected);
        EXPECT_EQ(linesOf(merge.conflicts), c.conflicts);
        EXPECT_TRUE(merge.problems.empty());
    }
}

TEST(MergeUnits, AppendBothSaysWhichNumbersTheirsUnitsGet) {
    const Bytes ours = units({kTank, kInfantry, unitRecord("A"), unitRecord("B")});
    const Bytes theirs = units({kTank, kInfantry, unitRecord("C")});
    const EquipmentMerge merge = mergeEquipment(versions(kBase, ours, theirs), kAppendBoth);
    ASSERT_TRUE(merge.theirsMoved);
    EXPECT_EQ(merge.theirsMoved->first, 2);
    EXPECT_EQ(merge.theirsMoved->shift, 2);
    EXPECT_EQ(merge.notes, std::vector<std::string>{"both sides appended units: theirs's units 2 "
                                                    "to 2 are the merged file's units 4 to 4, "
                                                    "after ours's"});
}

TEST(MergeUnits, RefusesDamagedVersionsAndTooManyUnits) {
    Bytes shortFile = kBase;
    shortFile.pop_back();
    EXPECT_EQ(errorOf([&] { (void)mergeEquipment(versions(kBase, shortFile, kBase), kNoChoice); }),
              "OURS is shorter than its count of 2 units says (`kavrell-data check` says more); "
              "nothing was merged.");
    EXPECT_EQ(errorOf([&] {
                  (void)mergeEquipment(versions(kBase, kBase, {0, 200}), kNoChoice);
              }),
              "Cannot read the units of THEIRS: the unit count holds the bytes 00 c8, but a "
              "count's second byte is below 128: the file is damaged or is no equipment file.");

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

} // namespace
} // namespace kavrell::data
