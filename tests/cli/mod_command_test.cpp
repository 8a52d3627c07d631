// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "error_of.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;
using data::errorOf;

// The broken-record test expects this name joined to fs::current_path() as the record's full path,
// so the record is written into the current directory beside kv.eqp and kv.exe.
const std::string kRecordName = "kavrell-mods.json";

// Builds an equipment file of two units: unit 0 "Tank" has only Soft Attack set and unit 1
// "Rifles" has only Move set. Tests compare whole files, so twoUnits(9, 5) is the base with both
// soft and move applied.
Bytes twoUnits(std::uint8_t softAttack, std::uint8_t move) {
    return equipmentFile(2, {unitRecord("Tank", {{field::kSoftAttack, softAttack}}),
                             unitRecord("Rifles", {{field::kMove, move}})});
}

// kavrell-data mod on real files in a temporary folder: the installation is "kv.eqp" and
// "kv.exe", the record of applied mods lies beside them. Two mods are made of the base: "soft"
// changes the tank's Soft Attack, "move" the rifles' Move and list 2.
class ModCommand : public ::testing::Test {
  protected:
    // Each pair is written before make is called, because make reads both files of a pair. The kv
    // files start as copies of base, so both mods apply cleanly. soft's game pair is base.exe
    // twice, so it carries no list change; move adds unit 1 to list 2.
    ModCommand() {
        writeFile("base.eqp", twoUnits(4, 3));
        writeFile("base.exe", gameWithNumberedLists({{2, {0}}}));
        writeFile("soft.eqp", twoUnits(9, 3));
        writeFile("move.eqp", twoUnits(4, 5));
        writeFile("move.exe", gameWithNumberedLists({{2, {0, 1}}}));
        make("soft", {"base.eqp", "soft.eqp"}, {"base.exe", "base.exe"});
        make("move", {"base.eqp", "move.eqp"}, {"base.exe", "move.exe"});
        writeFile("kv.eqp", twoUnits(4, 3));
        writeFile("kv.exe", gameWithNumberedLists({{2, {0}}}));
    }

    // Makes NAME.json; what it says on standard error is not this test's concern.
    static void make(const std::string& name, data::FilePair equipment, data::FilePair game) {
        ::testing::internal::CaptureStderr();
        // errorOf runs the lambda and gives back the failure's text, or "no error" when it
        // finished.
        const std::string error = errorOf([&] {
            EXPECT_EQ(data::modMake({.equipment = equipment,
                                     .game = game,
                                     .output = name + ".json",
                                     .name = name,
                                     .description = {}}),
                      0);
        });
        (void)::testing::internal::GetCapturedStderr();
        // Stderr has already been read back by this point, so the capture is ended even when the
        // failure is thrown again here.
        if (error != "no error")
            throw Failure(error);
    }

    // Holds both streams for one command. On a throw, the captures are still read before
    // rethrowing, so output and messages keep what was said and the next run can start a fresh
    // capture.
    int run(const std::function<int()>& command) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = 2;
        try {
            status = command();
        } catch (...) {
            output = ::testing::internal::GetCapturedStdout();
            messages = ::testing::internal::GetCapturedStderr();
            throw;
        }
        output = ::testing::internal::GetCapturedStdout();
        messages = ::testing::internal::GetCapturedStderr();
        return status;
    }

    // The lambda captures mods by reference, and run calls it before returning, so the parameter
    // outlives every use.
    int apply(std::vector<std::string> mods) {
        return run([&] {
            return data::modApply({.mods = mods, .equipment = "kv.eqp", .game = "kv.exe"});
        });
    }
    int status() {
        return run([] { return data::modStatus({.equipment = "kv.eqp", .game = "kv.exe"}); });
    }
    int remove(const std::string& name, bool force = false) {
        return run([&] {
            return data::modRemove(
                {.name = name, .equipment = "kv.eqp", .game = "kv.exe", .force = force});
        });
    }

    // Built before the constructor body runs, so the folder exists before any file is written.
    TempFolder folder;
    // Overwritten by each run: stdout and stderr of the last command only.
    std::string output;
    std::string messages;
};

// After soft and then move, both fields change and list 2 gains unit 1. The first apply keeps the
// untouched equipment file as kv.eqp.orig. The record is saved to check that a repeat apply leaves
// it byte for byte.
TEST_F(ModCommand, AppliesInOrderAndAgainChangesNothing) {
    EXPECT_EQ(apply({"soft.json", "move.json"}), 0);
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(9, 5));
    EXPECT_EQ(readFile("kv.exe"), gameWithNumberedLists({{2, {0, 1}}}));
    EXPECT_EQ(readFile("kv.eqp.orig"), twoUnits(4, 3));
    const Bytes record = readFile(kRecordName);

    // A mod already recorded is reported on stderr and skipped; the status is still 0 and no file
    // is touched.
    EXPECT_EQ(apply({"move.json"}), 0);
    EXPECT_NE(messages.find("mod \"move\" (\"move.json\") is applied already"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("nothing was written"), std::string::npos);
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(9, 5));
    EXPECT_EQ(readFile(kRecordName), record);
}

// Each planned change is printed with its mod's name, in the order the mods were given, including
// move's addition of unit 1 to list 2. No record and no .orig copy are made.
TEST_F(ModCommand, ADryRunPrintsTheChangesAndWritesNothing) {
    EXPECT_EQ(run([] {
                  return data::modApply({.mods = {"soft.json", "move.json"},
                                         .equipment = "kv.eqp",
                                         .game = "kv.exe",
                                         .dryRun = true});
              }),
              0);
    EXPECT_EQ(output, "soft: unit 0 \"Tank\": Soft Attack 4 -> 9\n"
                      "move: unit 1 \"Rifles\": Move 3 -> 5\n"
                      "move: Norway / Tank: +unit 1\n");
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 3));
    EXPECT_FALSE(fs::exists(kRecordName));
    EXPECT_FALSE(fs::exists("kv.eqp.orig"));
}

// Mods are numbered in the order they were applied. After Soft Attack is set to 8 and unit 1 is
// dropped from list 2, status returns 1 and names each place that differs from what its mod wrote.
TEST_F(ModCommand, StatusNamesWhatChangedSince) {
    ASSERT_EQ(apply({"soft.json", "move.json"}), 0);
    EXPECT_EQ(status(), 0);
    EXPECT_NE(output.find("1. soft (applied "), std::string::npos) << output;
    EXPECT_NE(output.find("): the files hold what it wrote\n2. move (applied "), std::string::npos)
        << output;

    writeFile("kv.eqp", twoUnits(8, 5));
    writeFile("kv.exe", gameWithNumberedLists({{2, {0}}}));
    EXPECT_EQ(status(), 1);
    EXPECT_NE(output.find("soft (applied"), std::string::npos);
    EXPECT_NE(
        output.find("changed since:\n   unit 0 \"Tank\": Soft Attack is 8, the mod wrote 9\n"),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("   Norway / Tank: unit 1, which the mod added, is not in the list\n"),
              std::string::npos)
        << output;
}

// Removing soft sets Soft Attack back to 4 but keeps move's Move 5 and its list entry; move then
// becomes number 1 in the status.
TEST_F(ModCommand, RemoveSetsBackWhatTheModWroteAndKeepsTheOthers) {
    ASSERT_EQ(apply({"soft.json", "move.json"}), 0);
    EXPECT_EQ(remove("soft"), 0);
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 5));
    EXPECT_EQ(readFile("kv.exe"), gameWithNumberedLists({{2, {0, 1}}}));
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(output.find("soft"), std::string::npos) << output;
    EXPECT_NE(output.find("1. move"), std::string::npos) << output;

    EXPECT_EQ(remove("move"), 0);
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 3));
    EXPECT_EQ(readFile("kv.exe"), gameWithNumberedLists({{2, {0}}}));
}

// Because Move was edited to 6, the unforced remove returns 1, prints the differing field, and
// leaves the files and the record unchanged.
TEST_F(ModCommand, RemoveNamesPlacesChangedSinceAndWritesNothingUnlessForced) {
    ASSERT_EQ(apply({"move.json"}), 0);
    writeFile("kv.eqp", twoUnits(4, 6)); // the player's own edit of the field the mod wrote
    const Bytes record = readFile(kRecordName);
    EXPECT_EQ(remove("move"), 1);
    EXPECT_EQ(output, "unit 1 \"Rifles\": Move is 6, the mod wrote 5\n");
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 6));
    EXPECT_EQ(readFile("kv.exe"), gameWithNumberedLists({{2, {0, 1}}}));
    EXPECT_EQ(readFile(kRecordName), record);

    // Forced, the list change is undone, but the edited Move stays 6 rather than going back to 3.
    EXPECT_EQ(remove("move", true), 0);
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 6));
    EXPECT_EQ(readFile("kv.exe"), gameWithNumberedLists({{2, {0}}}));
}

// soft writes 9 and hard writes 7 into the same field, which was 4. Both values are listed, and
// move is not written either, although it conflicts with neither.
TEST_F(ModCommand, ConflictsAreListedAndNothingIsWritten) {
    writeFile("hard.eqp", twoUnits(7, 3));
    make("hard", {"base.eqp", "hard.eqp"}, {"base.exe", "base.exe"});
    EXPECT_EQ(apply({"soft.json", "move.json", "hard.json"}), 1);
    EXPECT_EQ(output, "unit 0 \"Tank\": Soft Attack 4 -> soft 9, hard 7\n");
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 3));
    EXPECT_FALSE(fs::exists(kRecordName));
    EXPECT_FALSE(fs::exists("kv.eqp.orig"));
}

// A broken mod file or record is refused naming its line and key, and nothing is written.
TEST_F(ModCommand, BrokenFilesAreRefusedAndNothingIsWritten) {
    // Replacing the 7 characters of "new":5 in move's mod file with -5 puts a value out of byte
    // range. The expected message names the line and key where it lies.
    std::string text = readText("move.json");
    text.replace(text.find("\"new\":5"), 7, "\"new\":-5");
    writeFile("broken.json", Bytes(text.begin(), text.end()));
    EXPECT_EQ(errorOf([&] {
                  (void)apply({"soft.json", "broken.json"});
              }),
              "the mod file \"broken.json\" line 10, key \"new\": -5 is not a whole number from 0 "
              "to 255; nothing was written.");
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(4, 3));
    EXPECT_FALSE(fs::exists(kRecordName));

    // soft's record entry gets a string where its unit number was. remove refuses it, so kv.eqp
    // still holds soft's Soft Attack 9.
    ASSERT_EQ(apply({"soft.json"}), 0);
    std::string record = readText(kRecordName);
    record.replace(record.find("\"unit\":0"), 8, "\"unit\":\"zero\"");
    writeFile(kRecordName, Bytes(record.begin(), record.end()));
    const std::string error = errorOf([&] { (void)remove("soft"); });
    // Only the text before " line " is compared, and it must give the record's absolute path.
    EXPECT_EQ(error.substr(0, error.find(" line ")),
              "the record of applied mods \"" + (fs::current_path() / kRecordName).string() + "\"");
    EXPECT_NE(error.find(" line 14, key \"unit\": \"zero\" is not a whole number"),
              std::string::npos)
        << error;
    EXPECT_EQ(readFile("kv.eqp"), twoUnits(9, 3));
}

// According to the expected message, byte 10 lies where a mod carries no change. make counts such
// differing bytes, refuses, and writes no bad.json.
TEST_F(ModCommand, MakeRefusesAChangeOutsideTheTable) {
    Bytes changed = gameWithNumberedLists({{2, {0}}});
    changed[10] = 0x42;
    writeFile("outside.exe", changed);
    EXPECT_EQ(errorOf([&] {
                  make("bad", {"base.eqp", "base.eqp"}, {"base.exe", "outside.exe"});
              }),
              "The changed game executable differs from its original where a mod carries no "
              "change (outside the purchase-list table, a list's end, the order of a list's "
              "units, or a unit twice in a list): 1 byte, at 10. mod make refuses it; nothing "
              "was written.");
    EXPECT_FALSE(fs::exists("bad.json"));
}

} // namespace
} // namespace kavrell::test
