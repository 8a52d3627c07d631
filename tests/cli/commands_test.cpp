// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "error_of.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// The commands on real files in a temporary folder, as a script runs them.
class Commands : public ::testing::Test {
  protected:
    // The constructor writes both files before each test. Every test starts from the same
    // five-unit equipment file and a game executable whose lists each hold only unit 1, and the
    // tests read those files back by the same relative names.
    Commands() {
        writeFile("units.eqp", namedUnits(5));
        std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
        // The diff test below builds "new.exe" the same way and changes only the first list, so
        // every other list still matches this file.
        writeFile("game.exe", gameWithLists(lists));
    }

    // Runs a command; returns its exit status and keeps what it wrote to standard output.
    int run(const std::function<int()>& command) {
        ::testing::internal::CaptureStdout();
        // The command runs while standard output is captured, so what it prints lands in output
        // rather than on the console.
        const int status = command();
        // Each run replaces output, so a test checks the printed text before its next run.
        output = ::testing::internal::GetCapturedStdout();
        return status;
    }

    TempFolder folder;
    std::string output;
};

// Round trip for each CSV style: export both files, import the exports unchanged, and expect both
// files byte for byte as before.
TEST_F(Commands, AnImportOfAnUnchangedExportTouchesNoFileInEveryStyle) {
    const Bytes units = readFile("units.eqp");
    const Bytes game = readFile("game.exe");
    const struct {
        data::CsvStyle style;
        std::string_view start; // of the units' CSV
    } cases[] = {
        {{}, "Unit,Name,"}, // comma and plain UTF-8 unless asked
        {{.separator = ';', .byteOrderMark = true}, "\xEF\xBB\xBFUnit;Name;"},
        {{.separator = '\t'}, "Unit\tName\t"},
    };
    for (const auto& example : cases) {
        // A name of its own, not a structured binding: clang 14 lets no lambda capture those.
        const data::CsvStyle& style = example.style;
        const std::string_view start = example.start;
        SCOPED_TRACE(start);
        ASSERT_EQ(
            run([&] { return data::exportUnitsCommand({.equipment = "units.eqp", .csv = style}); }),
            0);
        // On failure only the first 40 characters are shown, so a long export does not flood the
        // log.
        EXPECT_TRUE(output.starts_with(start)) << output.substr(0, 40);
        // The captured export becomes the CSV that the import reads back, so the import sees
        // exactly what the export printed.
        writeFile("units.csv", Bytes(output.begin(), output.end()));
        ASSERT_EQ(run([&] { return data::exportListsCommand({.game = "game.exe", .csv = style}); }),
                  0);
        // The lists export follows the same style: a byte-order mark appears exactly when the
        // style asks for one, and the header's "Country" and "Type" are joined by the style's
        // separator.
        EXPECT_EQ(output.starts_with("\xEF\xBB\xBF"), style.byteOrderMark);
        EXPECT_NE(output.find(std::string("Country") + style.separator + "Type"),
                  std::string::npos);
        writeFile("lists.csv", Bytes(output.begin(), output.end()));
        EXPECT_EQ(run([] {
                      return data::importUnitsCommand(
                          {.csv = "units.csv", .equipment = "units.eqp"});
                  }),
                  0);
        EXPECT_EQ(
            run([] { return data::importListsCommand({.csv = "lists.csv", .game = "game.exe"}); }),
            0);
        // An import that changes nothing leaves both files untouched.
        EXPECT_EQ(readFile("units.eqp"), units);
        EXPECT_EQ(readFile("game.exe"), game);
        EXPECT_FALSE(fs::exists("units.eqp.orig")) << "no change, so no copy of the original";
    }
}

TEST_F(Commands, AnImportKeepsTheOriginalOnceAndADryRunWritesNothing) {
    // A two-line CSV that sets unit 1's Move to 3; the fixture's units start with Move 0.
    writeFile("units.csv",
              {'U', 'n', 'i', 't', ',', 'M', 'o', 'v', 'e', '\n', '1', ',', '3', '\n'});
    const Bytes before = readFile("units.eqp");
    EXPECT_EQ(run([] {
                  return data::importUnitsCommand(
                      {.csv = "units.csv", .equipment = "units.eqp", .dryRun = true});
              }),
              0);
    // A dry run prints one line per changed field: the unit number, its name in quotes, the field,
    // and the old and new values.
    EXPECT_EQ(output, "unit 1 \"U1\": Move 0 -> 3\n");
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_EQ(run([] {
                  return data::importUnitsCommand({.csv = "units.csv", .equipment = "units.eqp"});
              }),
              0);
    // The real import first keeps the untouched bytes as units.eqp.orig, then writes the change
    // into units.eqp.
    EXPECT_EQ(readFile("units.eqp.orig"), before);
    // Unit 1's Move byte sits at its record's offset plus the Move field's offset.
    EXPECT_EQ(readFile("units.eqp")[static_cast<std::size_t>(recordOffset(1) + field::kMove)], 3);
}

TEST_F(Commands, ADryRunOfTheListsPrintsTheirChangesAndWritesNothing) {
    // List 1 is given units 1 and 2, one more than the fixture's single unit 1.
    const std::string csv = "List,Units\n1,1 2\n";
    writeFile("lists.csv", Bytes(csv.begin(), csv.end()));
    const Bytes before = readFile("game.exe");
    EXPECT_EQ(run([] {
                  return data::importListsCommand(
                      {.csv = "lists.csv", .game = "game.exe", .dryRun = true});
              }),
              0);
    // One more unit in a list shifts the slots after the last list by one slot, from 337 to 338.
    // The dry run reports this as the tail change, besides the list's own change.
    EXPECT_EQ(output, "Norway / Infantry: +unit 2\n"
                      "tail: the slots after the last list changed; they begin at slot 338 (at "
                      "slot 337 before)\n");
    EXPECT_EQ(readFile("game.exe"), before);
}

TEST_F(Commands, ADryRunOfThousandsOfChangedUnitsPrintsEachLineOnceInOrder) {
    constexpr int kUnits = 5000; // lines of more than 64 KiB, printed a piece at a time
    writeFile("many.eqp", namedUnits(kUnits));
    std::string csv = "Unit,Move\n";
    std::string expected;
    // Every unit from 0 to 4999 gets Move 7. The expected text holds one line per unit in unit
    // order, so comparing the whole output catches a line that is dropped, repeated or out of
    // order between printed pieces.
    for (int unit = 0; unit < kUnits; ++unit) {
        csv += std::to_string(unit) + ",7\n";
        expected +=
            "unit " + std::to_string(unit) + " \"U" + std::to_string(unit) + "\": Move 0 -> 7\n";
    }
    writeFile("many.csv", Bytes(csv.begin(), csv.end()));
    EXPECT_EQ(run([] {
                  return data::importUnitsCommand(
                      {.csv = "many.csv", .equipment = "many.eqp", .dryRun = true});
              }),
              0);
    EXPECT_EQ(output, expected);
}

// Exit status 0 means nothing was found: check finds no problem, and a file diffed against itself
// prints nothing. Status 1 means a difference or a problem was found.
TEST_F(Commands, ExitStatusSaysWhatWasFound) {
    EXPECT_EQ(run([] { return data::checkData({"units.eqp", "game.exe"}); }), 0);
    EXPECT_EQ(run([] {
                  return data::diffData({{{"units.eqp", "units.eqp"}}, {{"game.exe", "game.exe"}}});
              }),
              0);
    EXPECT_EQ(output, "");
    // other.eqp has six units against units.eqp's five, so the diff must find a difference.
    writeFile("other.eqp", namedUnits(6));
    EXPECT_EQ(run([] { return data::diffData({.equipment = {{"units.eqp", "other.eqp"}}}); }), 1);
    // A two-byte file whose count claims units but carries no records after it; with .json, check
    // reports it under "problems".
    writeFile("broken.eqp", {0, 128});
    EXPECT_EQ(run([] { return data::checkData({.equipment = "broken.eqp", .json = true}); }), 1);
    EXPECT_NE(output.find("\"problems\""), std::string::npos) << output;
}

// Without names, diff identifies units by number. Given the equipment file through .names, the
// same change shows the unit's name "U2".
TEST_F(Commands, DiffOfTwoExecutablesNamesTheUnitsOfOneEquipmentFile) {
    std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
    lists[0] = {1, 2};
    writeFile("new.exe", gameWithLists(lists));
    EXPECT_EQ(run([] { return data::diffData({.game = {{"game.exe", "new.exe"}}}); }), 1);
    EXPECT_NE(output.find(": +unit 2\n"), std::string::npos) << output;
    EXPECT_EQ(run([] {
                  return data::diffData({.game = {{"game.exe", "new.exe"}}, .names = "units.eqp"});
              }),
              1);
    EXPECT_NE(output.find(": +U2\n"), std::string::npos) << output;
}

// A file given as the equipment file must be one, and one given as the game executable must not
// be an equipment file: every command refuses it with one message and writes nothing.
TEST_F(Commands, EveryCommandRefusesAFileThatIsNotWhatItIsGivenAs) {
    // kavrell.exe is the game executable with an executable's header in front; the equipment-file
    // commands must refuse it.
    writeFile("kavrell.exe", withExecutableHeader(readFile("game.exe")));
    Bytes shortUnits = namedUnits(5);
    // Dropping the last byte leaves 251 bytes, where a count of 5 units needs 252.
    shortUnits.pop_back();
    writeFile("short.eqp", shortUnits);
    // These CSVs end without a final line break, so any refusal comes from the files given, not
    // from the CSV.
    writeFile("one.csv", Bytes{'U', 'n', 'i', 't', ',', 'M', 'o', 'v', 'e', '\n', '1', ',', '3'});
    writeFile("lists.csv",
              Bytes{'L', 'i', 's', 't', ',', 'U', 'n', 'i', 't', 's', '\n', '1', ',', '2'});
    const std::string program = "is a program, not an equipment file: it begins with an "
                                "executable's header (\"MZ\", and \"PE\" at byte 128).";
    const std::string equipment = "is an equipment file, not the game executable: its count of "
                                  "5 units fills its 252 bytes exactly.";
    const std::string damaged = "is damaged: its count says 5 units, which need 252 bytes, but it "
                                "has 251.";
    const struct {
        const char* name;
        std::function<int()> command;
        std::string file; // as the message begins
        std::string why;  // as it ends
    } cases[] = {
        {"import-units into the game",
         [] { return data::importUnitsCommand({.csv = "one.csv", .equipment = "kavrell.exe"}); },
         "The equipment file \"kavrell.exe\"", program},
        {"a dry run too",
         [] {
             return data::importUnitsCommand(
                 {.csv = "one.csv", .equipment = "kavrell.exe", .dryRun = true});
         },
         "The equipment file \"kavrell.exe\"", program},
        {"units of the game", [] { return data::exportUnitsCommand({.equipment = "kavrell.exe"}); },
         "The equipment file \"kavrell.exe\"", program},
        {"units of a short file",
         [] { return data::exportUnitsCommand({.equipment = "short.eqp"}); },
         "The equipment file \"short.eqp\"", damaged},
        {"import-lists into the units",
         [] { return data::importListsCommand({.csv = "lists.csv", .game = "units.eqp"}); },
         "The game executable \"units.eqp\"", equipment},
        {"lists of the units", [] { return data::exportListsCommand({.game = "units.eqp"}); },
         "The game executable \"units.eqp\"", equipment},
        {"diff of the game as units",
         [] {
             return data::diffData({.equipment = {{"units.eqp", "kavrell.exe"}}});
         },
         "The equipment file \"kavrell.exe\"", program},
        {"merge into the game",
         [] {
             return data::mergeCommand(
                 {.equipment = data::FileTriple{"units.eqp", "kavrell.exe", "units.eqp"}});
         },
         "The equipment file \"kavrell.exe\"", program},
    };
    const Bytes units = readFile("units.eqp");
    const Bytes game = readFile("kavrell.exe");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // errorOf yields the text of what the command throws. The status is discarded because each
        // case must fail by throwing, and the thrown message is what is checked.
        const std::string error = data::errorOf([&] { (void)each.command(); });
        EXPECT_TRUE(error.starts_with(each.file)) << error;
        EXPECT_TRUE(error.ends_with(each.why)) << error;
        // After every refusal, dry run included, both files keep their bytes and no .orig copy
        // appears.
        EXPECT_EQ(readFile("units.eqp"), units);
        EXPECT_EQ(readFile("kavrell.exe"), game);
        EXPECT_FALSE(fs::exists("kavrell.exe.orig"));
        EXPECT_FALSE(fs::exists("units.eqp.orig"));
    }
    // check reports the same, naming the files as the other commands do, and an equipment file
    // with records after its count is one.
    EXPECT_EQ(run([] { return data::checkData({"kavrell.exe", "units.eqp"}); }), 1);
    // Only the first 40 characters of each reason are matched after check's own prefix.
    EXPECT_NE(output.find("problem: the equipment file \"kavrell.exe\": the file " +
                          program.substr(0, 40)),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("problem: the game executable \"units.eqp\": the file " +
                          equipment.substr(0, 40)),
              std::string::npos)
        << output;
    // One extra zeroed record after the records that the count of 5 calls for is accepted: the
    // export succeeds.
    Bytes longer = namedUnits(5);
    longer.resize(longer.size() + kRecordSize);
    writeFile("longer.eqp", longer);
    EXPECT_EQ(run([] { return data::exportUnitsCommand({.equipment = "longer.eqp"}); }), 0);
    // The lists are still read through a game executable that carries an executable's header.
    EXPECT_EQ(run([] { return data::exportListsCommand({.game = "kavrell.exe"}); }), 0)
        << "the game executable may carry an executable's header";
}

} // namespace
} // namespace kavrell::test
