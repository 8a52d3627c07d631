// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "error_of.h"
#include "formats/byte_store.h"
#include "formats/table_lists.h"
#include "support/game_files.h"
#include "tools/demo/demo_drive.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;
using data::errorOf;
using data::FileTriple;
using data::MergeOptions;

// The BASE records: a tank with Soft Attack 4 and rifles with Move 3.
const Bytes kSoftTank = unitRecord("Tank", {{field::kSoftAttack, 4}});
const Bytes kMovingRifles = unitRecord("Rifles", {{field::kMove, 3}});

// A two-unit file that differs from BASE only in the tank's Soft Attack.
Bytes withSoftAttack(std::uint8_t value) {
    return equipmentFile(2, {unitRecord("Tank", {{field::kSoftAttack, value}}), kMovingRifles});
}

// kavrell-data merge on real files in a temporary folder, as a script runs it.
class MergeCommand : public ::testing::Test {
  protected:
    // OURS raises the tank's Soft Attack to 9 and THEIRS raises the rifles' Move to 5. They change
    // different units, so the merge takes both without conflict.
    MergeCommand() {
        writeFile("base.eqp", equipmentFile(2, {kSoftTank, kMovingRifles}));
        writeFile("ours.eqp", withSoftAttack(9));
        writeFile("theirs.eqp",
                  equipmentFile(2, {kSoftTank, unitRecord("Rifles", {{field::kMove, 5}})}));
    }

    // Runs the merge; returns its exit status and keeps what it wrote to standard output.
    int merge(const MergeOptions& options) {
        ::testing::internal::CaptureStdout();
        // Capture ends on both paths: a failure is rethrown only after the capture is read, so
        // errorOf sees the message and the next capture starts clean.
        try {
            const int status = data::mergeCommand(options);
            output = ::testing::internal::GetCapturedStdout();
            return status;
        } catch (...) {
            output = ::testing::internal::GetCapturedStdout();
            throw;
        }
    }

    // Merges the equipment files only; with no outputs the merge writes into OURS.
    static MergeOptions units(std::vector<std::string> outputs = {}) {
        return {.equipment = FileTriple{"base.eqp", "ours.eqp", "theirs.eqp"}, .outputs = outputs};
    }

    // Members are constructed before the constructor's body runs, so the folder exists when the
    // three files are written.
    TempFolder folder;
    std::string output;
};

TEST_F(MergeCommand, WritesIntoOursAfterKeepingItsOriginal) {
    const Bytes ours = readFile("ours.eqp");
    // OURS keeps its 9 and takes THEIRS's 5. The old OURS is kept as .orig, THEIRS gets no copy,
    // and a clean merge prints nothing.
    EXPECT_EQ(merge(units()), 0);
    EXPECT_EQ(readFile("ours.eqp"), equipmentFile(2, {unitRecord("Tank", {{field::kSoftAttack, 9}}),
                                                      unitRecord("Rifles", {{field::kMove, 5}})}));
    EXPECT_EQ(readFile("ours.eqp.orig"), ours);
    EXPECT_FALSE(fs::exists("theirs.eqp.orig"));
    EXPECT_EQ(output, "");
}

TEST_F(MergeCommand, WritesANewFileAndLeavesOursAlone) {
    const Bytes ours = readFile("ours.eqp");
    EXPECT_EQ(merge(units({"merged.eqp"})), 0);
    EXPECT_EQ(readFile("merged.eqp")[recordOffset(1) + field::kMove], 5);
    EXPECT_EQ(readFile("ours.eqp"), ours);
    EXPECT_FALSE(fs::exists("ours.eqp.orig"));

    // The same call again finds merged.eqp from the first call and refuses to overwrite it.
    EXPECT_EQ(errorOf([&] { (void)merge(units({"merged.eqp"})); }),
              "\"merged.eqp\" exists; merge writes the merged file as a new file. Remove it, or "
              "leave -o out to merge into OURS. Nothing was written.");
    EXPECT_EQ(errorOf([&] {
                  (void)merge(units({"a.eqp", "b.exe"}));
              }),
              "-o names 2 files for 1 merged file: give one new file per merged file, the "
              "equipment file's first, or none to merge into OURS.");
    // Adding the executables makes two merged files, so one output is one too few.
    MergeOptions both = units({"a.eqp"});
    both.game = FileTriple{"base.exe", "ours.exe", "theirs.exe"};
    EXPECT_EQ(errorOf([&] { (void)merge(both); }),
              "-o names 1 file for 2 merged files: give one new file per merged file, the "
              "equipment file's first, or none to merge into OURS.");
}

TEST_F(MergeCommand, ListsEveryConflictAndWritesNothing) {
    // Both sides change the tank's Soft Attack, rename the rifles and append a third unit, each
    // differently: three conflicts.
    writeFile("theirs.eqp",
              equipmentFile(3, {unitRecord("Tank", {{field::kSoftAttack, 7}}),
                                unitRecord("Rifle", {{field::kMove, 3}}), unitRecord("New")}));
    writeFile("ours.eqp",
              equipmentFile(3, {unitRecord("Tank", {{field::kSoftAttack, 9}}),
                                unitRecord("Rifle2", {{field::kMove, 3}}), unitRecord("Mine")}));
    const Bytes ours = readFile("ours.eqp");
    // Status 1 on conflicts: each is printed on its own line, and OURS stays as it was, without
    // .orig.
    EXPECT_EQ(merge(units()), 1);
    EXPECT_EQ(output, "unit 0 \"Tank\": Soft Attack 4 -> ours 9, theirs 7\n"
                      "unit 1 \"Rifles\": Name \"Rifles\" -> ours \"Rifle2\", theirs \"Rifle\"\n"
                      "unit 2: appended by both sides, ours \"Mine\", theirs \"New\"\n");
    EXPECT_EQ(readFile("ours.eqp"), ours);
    EXPECT_FALSE(fs::exists("ours.eqp.orig"));

    MergeOptions json = units();
    json.json = true;
    EXPECT_EQ(merge(json), 1);
    // The JSON report holds the same three conflicts, with the values as text: "4" rather than 4.
    const nlohmann::json report = nlohmann::json::parse(output);
    ASSERT_EQ(report["conflicts"].size(), 3u);
    EXPECT_EQ(report["conflicts"][0]["field"], "Soft Attack");
    EXPECT_EQ(report["conflicts"][0]["base"], "4");
    EXPECT_EQ(report["conflicts"][0]["ours"], "9");
    EXPECT_EQ(report["conflicts"][0]["theirs"], "7");

    // Preferring THEIRS settles all three. OURS changed nothing that THEIRS left alone, so OURS
    // becomes THEIRS byte for byte.
    MergeOptions preferred = units();
    preferred.choices.prefer = data::Side::Theirs;
    EXPECT_EQ(merge(preferred), 0);
    EXPECT_EQ(readFile("ours.eqp"), readFile("theirs.eqp"));
}

TEST_F(MergeCommand, ADryRunPrintsTheChangesToOursAndWritesNothing) {
    const Bytes ours = readFile("ours.eqp");
    MergeOptions options = units();
    options.dryRun = true;
    // A dry run prints only what OURS would gain: the rifles' Move from THEIRS, not the tank's
    // Soft Attack, which OURS already has.
    EXPECT_EQ(merge(options), 0);
    EXPECT_EQ(output, "unit 1 \"Rifles\": Move 3 -> 5\n");
    EXPECT_EQ(readFile("ours.eqp"), ours);
    EXPECT_FALSE(fs::exists("ours.eqp.orig"));
}

// A mod of the demo drive: bytes of records changed (names and never-shown bytes among them),
// units appended, bytes after the last unit, lists changed and packed anew, bytes outside the
// table changed, the executable lengthened.
struct Mod {
    Bytes equipment;
    Bytes game;
};

// Every change comes from the seeded generator, so each round gives a different but repeatable
// mod, with the unit count and lists changed too.
Mod randomMod(const Bytes& equipment, const Bytes& game, std::mt19937& random) {
    const auto roll = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    MemoryBytes units(equipment);
    const int count = readCount(units);
    // Thirty random bytes anywhere in existing records, names included.
    for (int change = 0; change < 30; ++change)
        units.writeByte(recordOffset(roll(0, count - 1)) + roll(0, kRecordSize - 1),
                        static_cast<std::uint8_t>(roll(0, 255)));
    // Zero to three new records are appended and the count is raised to match; the lists below may
    // name any unit up to the new last one.
    const int appended = roll(0, 3);
    for (int unit = count; unit < count + appended; ++unit)
        writeRecord(units, unit, newRecord());
    writeCount(units, count + appended);
    // Half the time a byte 7 lands within the first 21 bytes after the last record.
    if (roll(0, 1) == 1)
        units.writeByte(recordOffset(count + appended) + roll(0, 20), 7);

    MemoryBytes executable(game);
    // Ten moves: a random entry leaves a random list, if that list has one, and a random unit
    // joins another list; packLists then writes all the lists anew.
    std::vector<ListSlots> lists = readTableLists(game).lists;
    for (int change = 0; change < 10; ++change) {
        ListSlots& from = lists[roll(0, kListCount - 1)];
        if (!from.empty())
            from.erase(from.begin() + roll(0, static_cast<int>(from.size()) - 1));
        lists[roll(0, kListCount - 1)].push_back(encodeSlot(roll(0, count + appended - 1)));
    }
    packLists(executable, lists);
    for (int change = 0; change < 5; ++change)
        executable.writeByte(roll(0, static_cast<int>(kTableOffset) - 1),
                             static_cast<std::uint8_t>(roll(0, 255)));
    // Half the time a byte 1 is written up to 99 bytes past the end, lengthening the executable.
    if (roll(0, 1) == 1)
        executable.writeByte(static_cast<long long>(game.size()) + roll(0, 99), 1);
    return {units.bytes(), executable.bytes()};
}

// Merging a mod with BASE on the other side, either side, gives the mod byte for byte.
TEST(MergeWithBase, GivesTheModByteForByte) {
    const TempFolder folder;
    const Bytes equipment = demo::equipmentFile({});
    const Bytes game = demo::gameExecutable({});
    writeFile("base.eqp", equipment);
    writeFile("base.exe", game);
    std::mt19937 random(24);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const Mod mod = randomMod(equipment, game, random);
        writeFile("mod.eqp", mod.equipment);
        writeFile("mod.exe", mod.game);
        // The mod as OURS with BASE as THEIRS, then the other way round; both must give the mod.
        for (const bool modIsOurs : {true, false}) {
            const std::string ours = modIsOurs ? "mod" : "base";
            const std::string theirs = modIsOurs ? "base" : "mod";
            // The merge refuses an output that exists, so the outputs of the previous turn are
            // removed first.
            fs::remove("out.eqp");
            fs::remove("out.exe");
            const MergeOptions options{
                .equipment = FileTriple{"base.eqp", ours + ".eqp", theirs + ".eqp"},
                .game = FileTriple{"base.exe", ours + ".exe", theirs + ".exe"},
                .outputs = {"out.eqp", "out.exe"}};
            ::testing::internal::CaptureStdout();
            // With BASE on one side nothing conflicts, so the status is 0; the captured output is
            // dropped.
            ASSERT_EQ(data::mergeCommand(options), 0);
            (void)::testing::internal::GetCapturedStdout();
            EXPECT_EQ(readFile("out.eqp"), mod.equipment);
            EXPECT_EQ(readFile("out.exe"), mod.game);
        }
    }
}

} // namespace
} // namespace kavrell::test
