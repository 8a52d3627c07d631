// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// The commands on real files in a temporary folder, as a script runs them.
class Commands : public ::testing::Test {
  protected:
    Commands() {
        writeFile("units.eqp", namedUnits(5));
        std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
        writeFile("game.exe", gameWithLists(lists));
    }

    // Runs a command; returns its exit status and keeps what it wrote to standard output.
    int run(const std::function<int()>& command) {
        ::testing::internal::CaptureStdout();
        const int status = command();
        output = ::testing::internal::GetCapturedStdout();
        return status;
    }

    TempFolder folder;
    std::string output;
};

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
        ASSERT_EQ(run([&] { return data::listUnits({.equipment = "units.eqp", .csv = style}); }),
                  0);
        EXPECT_TRUE(output.starts_with(start)) << output.substr(0, 40);
        writeFile("units.csv", Bytes(output.begin(), output.end()));
        ASSERT_EQ(run([&] { return data::listLists({.game = "game.exe", .csv = style}); }), 0);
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
        EXPECT_EQ(readFile("units.eqp"), units);
        EXPECT_EQ(readFile("game.exe"), game);
        EXPECT_FALSE(fs::exists("units.eqp.orig")) << "no change, so no copy of the original";
    }
}

TEST_F(Commands, AnImportKeepsTheOriginalOnceAndADryRunWritesNothing) {
    writeFile("units.csv",
              {'U', 'n', 'i', 't', ',', 'M', 'o', 'v', 'e', '\n', '1', ',', '3', '\n'});
    const Bytes before = readFile("units.eqp");
    EXPECT_EQ(run([] {
                  return data::importUnitsCommand(
                      {.csv = "units.csv", .equipment = "units.eqp", .dryRun = true});
              }),
              0);
    EXPECT_EQ(output, "unit 1 \"U1\": Move 0 -> 3\n");
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_EQ(run([] {
                  return data::importUnitsCommand({.csv = "units.csv", .equipment = "units.eqp"});
              }),
              0);
    EXPECT_EQ(readFile("units.eqp.orig"), before);
    EXPECT_EQ(readFile("units.eqp")[static_cast<std::size_t>(recordOffset(1) + field::kMove)], 3);
}

TEST_F(Commands, ADryRunOfTheListsPrintsTheirChangesAndWritesNothing) {
    const std::string csv = "List,Units\n1,1 2\n";
    writeFile("lists.csv", Bytes(csv.begin(), csv.end()));
    const Bytes before = readFile("game.exe");
    EXPECT_EQ(run([] {
                  return data::importListsCommand(
                      {.csv = "lists.csv", .game = "game.exe", .dryRun = true});
              }),
              0);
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

TEST_F(Commands, ExitStatusSaysWhatWasFound) {
    EXPECT_EQ(run([] { return data::checkData({"units.eqp", "game.exe"}); }), 0);
    EXPECT_EQ(run([] {
                  return data::diffData({{{"units.eqp", "units.eqp"}}, {{"game.exe", "game.exe"}}});
              }),
              0);
    EXPECT_EQ(output, "");
    writeFile("other.eqp", namedUnits(6));
    EXPECT_EQ(run([] { return data::diffData({.equipment = {{"units.eqp", "other.eqp"}}}); }), 1);
    writeFile("broken.eqp", {0, 128});
    EXPECT_EQ(run([] { return data::checkData({.equipment = "broken.eqp", .json = true}); }), 1);
    EXPECT_NE(output.find("\"problems\""), std::string::npos) << output;
}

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

} // namespace
} // namespace kavrell::test
