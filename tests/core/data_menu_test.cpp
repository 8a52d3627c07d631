// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/program.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "gamedata/csv_shape.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"
#include "window/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace kavrell {
namespace {

using test::Bytes;

// Copies byte for byte, with no character conversion.
std::string asText(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

Bytes asBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The text with its first `from` replaced by `to`; the test fails when there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // EXPECT_NE only records the miss, so the test goes on with the text left unchanged.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

bool exists(const char* file) {
    return std::filesystem::exists(file);
}

// The editor with the view's dialogs answered by the recorder, and the path boxes naming
// "units.eqp" (four units "U1" to "U4" besides unit 0) and "game.exe" (two lists) in a fresh
// folder.
class DataMenuTest : public ::testing::Test {
  protected:
    // All members are built before this body runs, so units and game are ready to be written here.
    DataMenuTest() {
        test::writeFile("units.eqp", units);
        test::writeFile("game.exe", game);
        program.window.setText({"filepath"}, "units.eqp");
        program.window.setText({"KAVREXE"}, "game.exe");
    }

    void choose(MenuCommand command) { program.dispatcher.chooseMenuItem(command); }
    void click(std::string_view name) { program.dispatcher.click({name}); }

    // Exports the units as "units.csv" in the shape of the dialog's first file type.
    std::string exportedUnits() {
        // The recorder answers the next save dialog with this name and file type 0.
        reporter.filesToSave = {SaveChoice{"units.csv", 0}};
        choose(MenuCommand::ExportUnits);
        return asText(test::readFile("units.csv"));
    }

    // Imports `csv` from "edited.csv", answering the report with `accept`.
    void importUnits(const std::string& csv, bool accept) {
        // The recorder answers the open dialog with the CSV and the preview with `accept`.
        test::writeFile("edited.csv", asBytes(csv));
        reporter.filesToOpen = {std::filesystem::path("edited.csv")};
        reporter.confirmAnswers = {accept};
        choose(MenuCommand::ImportUnits);
    }

    void importList2Holding4();

    // The units' file with unit 2 named "Tiger" instead of "U2".
    [[nodiscard]] Bytes unitsWithTiger() const {
        Bytes expected = units;
        const std::string name = "Tiger";
        // Overwrites the start of unit 2's record. Test 617 shows the byte after "Tiger" is 0 in
        // the result.
        std::copy(name.begin(), name.end(), expected.begin() + recordOffset(2));
        return expected;
    }

    test::TempFolder folder;
    test::RecordingReporter reporter;
    // The one recorder serves both as the program's reporter and as its dialogs.
    Program program{reporter, reporter};
    // Unit 0 plus units 1 to 4.
    const Bytes units = test::namedUnits(5);
    // Every list holds units 1 and 2, and the second holds unit 3.
    const Bytes game = test::withExecutableHeader(test::gameWithLists(lists(3)));

    // The game's 168 lists: each holds units 1 and 2, but the second holds `second` alone.
    static std::vector<std::vector<int>> lists(int second) {
        // Index 1 is the second list.
        std::vector<std::vector<int>> all(kListCount, std::vector<int>{1, 2});
        all[1] = {second};
        return all;
    }
};

// An exported CSV in the shape of a file type: this system's own first (commas on Linux; the
// locale's list separator with UTF-8's mark on Windows), the other second.
void expectShape(const std::string& csv, const data::CsvStyle& style) {
    // rfind at position 0 tests only whether the text starts with the byte order mark.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0) == 0, style.byteOrderMark) << csv.substr(0, 40);
    // "U2" between two separators is a whole cell, so the check tells the separator apart.
    const std::string u2 = std::string(1, style.separator) + "U2" + style.separator;
    EXPECT_NE(csv.find(u2), std::string::npos) << csv.substr(0, 200);
}

TEST_F(DataMenuTest, ExportEditPreviewImportWritesTheChangeAndKeepsTheOriginal) {
    const std::string csv = exportedUnits();
    EXPECT_EQ(reporter.statusLine(), "Exported 5 units to units.csv");
    ASSERT_FALSE(reporter.filesAsked.empty());
    EXPECT_EQ(reporter.filesAsked[0].suggestedName, "units.csv");
    ASSERT_EQ(reporter.filesAsked[0].types.size(), 2u) << "this system's shape, then the other";
    expectShape(csv, data::exportShapes()[0].style);

    // Renaming unit 2 should make exactly one change, which both the preview and the status count.
    importUnits(replaced(csv, ",U2,", ",Tiger,"), true);
    ASSERT_EQ(reporter.reports.size(), 1u);
    const test::ShownReport& preview = reporter.reports[0];
    EXPECT_EQ(preview.title, "Import Units from CSV: 1 change");
    EXPECT_EQ(preview.accept, "Import");
    EXPECT_NE(preview.text.find("Tiger"), std::string::npos) << preview.text;
    EXPECT_NE(preview.text.find("1 change in the equipment file"), std::string::npos);
    EXPECT_EQ(test::readFile("units.eqp"), unitsWithTiger());
    EXPECT_EQ(test::readFile("units.eqp.orig"), units) << "the original is kept";
    // The 5 bytes are the five letters of "Tiger".
    EXPECT_EQ(reporter.statusLine(), "Imported edited.csv: 1 change, 5 bytes written in units.eqp");
    EXPECT_TRUE(reporter.failures.empty());
}

TEST_F(DataMenuTest, CancelAndABadCellWriteNothing) {
    const std::string csv = exportedUnits();
    struct Case {
        const char* what;
        std::string csv;
        bool accept;
        std::string accepting; // the report's accept caption
        std::string status;
    };
    // Forty characters do not fit the name field, so the import is refused before any preview asks
    // to confirm.
    const std::vector<Case> cases = {
        {"Cancel on the preview", replaced(csv, ",U2,", ",Tiger,"), false, "Import",
         "Import Units from CSV cancelled: nothing was written"},
        {"a name too long for its record", replaced(csv, ",U2,", "," + std::string(40, 'x') + ","),
         true, "", "Nothing was imported: edited.csv has problems"},
    };
    // Reports are cleared before each case, so reports[0] is that case's only report.
    for (const Case& c : cases) {
        reporter.reports.clear();
        importUnits(c.csv, c.accept);
        ASSERT_EQ(reporter.reports.size(), 1u) << c.what;
        EXPECT_EQ(reporter.reports[0].accept, c.accepting) << c.what << ": only Close";
        EXPECT_EQ(reporter.statusLine(), c.status) << c.what;
        EXPECT_EQ(test::readFile("units.eqp"), units) << c.what;
        // No ".orig" copy is made unless something is written.
        EXPECT_FALSE(exists("units.eqp.orig")) << c.what;
    }
    // After the loop, reports[0] belongs to the last case, the bad cell, and must say on which
    // line the problem is.
    EXPECT_NE(reporter.reports[0].text.find("line "), std::string::npos)
        << "the problem's place: " << reporter.reports[0].text;
}

TEST_F(DataMenuTest, CancelledDialogsWriteNothing) {
    // With no file queued in the recorder, each dialog comes back cancelled.
    choose(MenuCommand::ExportUnits);
    EXPECT_FALSE(exists("units.csv"));
    EXPECT_EQ(reporter.statusLine(), "Export Units to CSV cancelled: nothing was written");
    choose(MenuCommand::ImportLists);
    EXPECT_EQ(reporter.statusLine(),
              "Import Purchase Lists from CSV cancelled: nothing was written");
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(test::readFile("game.exe"), game);
}

TEST_F(DataMenuTest, TheSecondFileTypeWritesTheOtherShape) {
    // Type 1 is the second shape, the one not native to this system.
    reporter.filesToSave = {SaveChoice{"excel.csv", 1}};
    choose(MenuCommand::ExportUnits);
    const std::string csv = asText(test::readFile("excel.csv"));
    expectShape(csv, data::exportShapes()[1].style);
    // It reads back as it was written: no change.
    test::writeFile("edited.csv", asBytes(csv));
    reporter.filesToOpen = {std::filesystem::path("edited.csv")};
    choose(MenuCommand::ImportUnits);
    ASSERT_EQ(reporter.reports.size(), 1u);
    // An import with no change has nothing to accept, so the report offers only Close.
    EXPECT_EQ(reporter.reports[0].accept, "") << "nothing to confirm";
    EXPECT_NE(reporter.reports[0].text.find("No change"), std::string::npos);
    EXPECT_EQ(test::readFile("units.eqp"), units);
}

// Exports the lists, makes list 2 hold unit 4 instead of unit 3 and imports them back.
void DataMenuTest::importList2Holding4() {
    reporter.filesToSave = {SaveChoice{"lists.csv", 0}};
    choose(MenuCommand::ExportLists);
    const std::string csv = asText(test::readFile("lists.csv"));
    EXPECT_TRUE(reporter.statusLine().starts_with("Exported ")) << reporter.statusLine();
    // Finds the row of the second list, the only one that holds unit 3.
    const std::size_t row = csv.find("U3");
    ASSERT_NE(row, std::string::npos) << csv.substr(0, 300);
    // If the row were the first line, rfind would give npos, and adding 1 wraps to 0, the start of
    // the text.
    const std::size_t start = csv.rfind('\n', row) + 1;
    const std::string line = csv.substr(start, csv.find('\n', row) - start);
    std::string edited = csv;
    // Both replacements are made only inside this row, so the unit number and the name change
    // together and no other list is touched.
    edited.replace(start, line.size(), replaced(replaced(line, ",3,", ",4,"), "U3", "U4"));
    test::writeFile("edited.csv", asBytes(edited));
    reporter.filesToOpen = {std::filesystem::path("edited.csv")};
    reporter.confirmAnswers = {true};
    choose(MenuCommand::ImportLists);
}

TEST_F(DataMenuTest, TheListsGoOutAndComeBack) {
    importList2Holding4();
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].accept, "Import") << reporter.reports[0].text;
    // Only the second list now holds unit 4. The header and the other lists are as before.
    EXPECT_EQ(test::readFile("game.exe"),
              test::withExecutableHeader(test::gameWithLists(lists(4))));
    // The first import keeps the game as it was before the change.
    EXPECT_EQ(test::readFile("game.exe.orig"), game);
}

// List files split by Read Files before the import would write the old lists back with the next
// Save Changes: unchanged, they are split anew; with the user's changes, they are kept, and Save
// Changes asks before it writes over the import.
TEST_F(DataMenuTest, AListsImportIsWhatTheFullEditorSavesNext) {
    click(controls::fullEditorButton.name);
    click(controls::readFilesButton.name);
    importList2Holding4();
    const Bytes imported = test::withExecutableHeader(test::gameWithLists(lists(4)));
    ASSERT_EQ(test::readFile("game.exe"), imported);
    click(controls::saveChangesButton.name);
    // The list files had no changes of the user's, so Save asks nothing.
    EXPECT_TRUE(reporter.questions.empty()) << reporter.questions.front();
    // Saving the newly split list files writes the imported lists again.
    EXPECT_EQ(test::readFile("game.exe"), imported);
}

TEST_F(DataMenuTest, ListFilesWithTheUsersChangesAreKeptAndSaveAsks) {
    click(controls::fullEditorButton.name);
    click(controls::readFilesButton.name);
    Bytes listFile = test::readFile("1");
    // The first slot of list 1 becomes unit 3, an edit made in the list file before the import.
    listFile[static_cast<std::size_t>(listSlotOffset(1))] = 3; // list 1: units 3 and 2
    test::writeFile("1", listFile);
    importList2Holding4();
    EXPECT_NE(reporter.statusLine().find("the list files keep changes"), std::string::npos)
        << reporter.statusLine();
    // The edited list file is not overwritten by the import.
    EXPECT_EQ(test::readFile("1"), listFile);
    click(controls::saveChangesButton.name);
    ASSERT_EQ(reporter.questions.size(), 1u);
    // The recorder gives the question's default answer, and the game keeps the import.
    EXPECT_EQ(test::readFile("game.exe"), test::withExecutableHeader(test::gameWithLists(lists(4))))
        << "the question's default keeps the import";
}

TEST_F(DataMenuTest, AnImportOfTheShownUnitFillsTheBoxesSoSaveCannotUndoIt) {
    // Unit 2 is read into the boxes, so the import changes the unit being shown.
    click("openfile");
    program.window.setText({"COUNTER1"}, "2");
    click("Readfile");
    ASSERT_EQ(program.window.text({"UNAME"}), "U2");
    importUnits(replaced(exportedUnits(), ",U2,", ",Tiger,"), true);
    EXPECT_EQ(program.window.text({"UNAME"}), "Tiger");
    click("SAVEUN");
    // A question here would mean the boxes differ from the file.
    EXPECT_TRUE(reporter.questions.empty()) << "the boxes match the file";
    // Save writes every field from the boxes; the name is the import's.
    const Bytes saved = test::readFile("units.eqp");
    const auto name = saved.begin() + recordOffset(2);
    // Six bytes take in the terminating zero after the name, so a longer name left over in the
    // record would fail.
    EXPECT_EQ(std::string(name, name + 6), std::string("Tiger\0", 6));
}

TEST_F(DataMenuTest, AnImportOfAnotherUnitLeavesTheBoxesAsTyped) {
    click("openfile");
    // Unit 3 is shown here, and the import changes unit 2.
    program.window.setText({"COUNTER1"}, "3");
    click("Readfile");
    program.window.setText({"UNAME"}, "typed, not saved");
    importUnits(replaced(exportedUnits(), ",U2,", ",Tiger,"), true);
    EXPECT_EQ(program.window.text({"UNAME"}), "typed, not saved");
    // The file still gets the import even though the boxes are not refreshed.
    EXPECT_EQ(test::readFile("units.eqp"), unitsWithTiger());
}

TEST_F(DataMenuTest, CheckShowsProblemsFirstAndCountsThem) {
    choose(MenuCommand::CheckGameFiles);
    ASSERT_EQ(reporter.reports.size(), 1u);
    // The untouched files give a report with only Close.
    EXPECT_EQ(reporter.reports[0].accept, "");
    const std::string goodTitle = reporter.reports[0].title;
    // Slot 1 of a list names unit 9, which the equipment file does not have.
    std::vector<std::vector<int>> unknownUnit = lists(3);
    // List 1's first slot names unit 9, past units 0 to 4.
    unknownUnit[0] = {9, 2};
    test::writeFile("game.exe", test::withExecutableHeader(test::gameWithLists(unknownUnit)));
    choose(MenuCommand::CheckGameFiles);
    ASSERT_EQ(reporter.reports.size(), 2u);
    const test::ShownReport& bad = reporter.reports[1];
    EXPECT_TRUE(bad.title.ends_with(" found")) << bad.title;
    EXPECT_NE(bad.title, goodTitle);
    EXPECT_NE(bad.title, "No problem found");
    EXPECT_EQ(reporter.statusLine(), "Check Game Files: " + bad.title);
    // The report must name the unknown unit.
    EXPECT_NE(bad.text.find("9"), std::string::npos) << bad.text;
    EXPECT_EQ(test::readFile("game.exe"),
              test::withExecutableHeader(test::gameWithLists(unknownUnit)))
        << "a check writes nothing";
}

TEST_F(DataMenuTest, CompareSaysWhenThereIsNoOriginalNoDifferenceOrWhatChanged) {
    // Neither ".orig" file exists yet.
    choose(MenuCommand::CompareWithOriginals);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].title, "Compare with Originals: No original yet");
    EXPECT_NE(reporter.reports[0].text.find("There is no original of the equipment file"),
              std::string::npos)
        << reporter.reports[0].text;
    EXPECT_NE(reporter.reports[0].text.find("There is no original of the game executable"),
              std::string::npos);

    // The originals are made equal to the current files.
    test::writeFile("game.exe.orig", game);
    test::writeFile("units.eqp.orig", units);
    choose(MenuCommand::CompareWithOriginals);
    EXPECT_EQ(reporter.reports.back().title, "Compare with Originals: No difference");
    EXPECT_NE(reporter.reports.back().text.find("No difference: the game executable"),
              std::string::npos);

    // Only the equipment file now differs, by the one name.
    test::writeFile("units.eqp", unitsWithTiger());
    choose(MenuCommand::CompareWithOriginals);
    EXPECT_EQ(reporter.reports.back().title, "Compare with Originals: 1 difference");
    EXPECT_NE(reporter.reports.back().text.find("Tiger"), std::string::npos)
        << reporter.reports.back().text;
    EXPECT_EQ(reporter.statusLine(), "Compare with Originals: 1 difference");
    EXPECT_EQ(test::readFile("units.eqp.orig"), units) << "a compare writes nothing";
}

// ---- Mods

// The game's files changed since their originals: unit 2 named "Tiger", the second list holding
// unit 4 in place of unit 3; and a copy of the originals in "other" to apply the mod to.
class DataMenuModTest : public DataMenuTest {
  protected:
    // The current files differ from their originals by the rename and by the second list, the two
    // changes a mod is expected to hold.
    DataMenuModTest() {
        test::writeFile("units.eqp.orig", units);
        test::writeFile("game.exe.orig", game);
        test::writeFile("units.eqp", unitsWithTiger());
        test::writeFile("game.exe", changedGame);
        std::filesystem::create_directory("other");
        test::writeFile("other/units.eqp", units);
        test::writeFile("other/game.exe", game);
    }

    // Makes "tiger.json" of the changes, as the user does in the menu.
    void makeMod() {
        reporter.filesToSave = {SaveChoice{"tiger.json", 0}};
        choose(MenuCommand::MakeMod);
    }

    // Applies `mod` to the files in "other", answering the report with `accept`.
    void applyToOther(const std::string& mod, bool accept) {
        // The boxes are pointed at "other", so the mod is compared with and written into that
        // copy.
        program.window.setText({"filepath"}, "other/units.eqp");
        program.window.setText({"KAVREXE"}, "other/game.exe");
        reporter.filesToOpen = {std::filesystem::path(mod)};
        reporter.confirmAnswers = {accept};
        choose(MenuCommand::ApplyMod);
    }

    // The second list holds unit 4.
    const Bytes changedGame = test::withExecutableHeader(test::gameWithLists(lists(4)));
};

TEST_F(DataMenuModTest, AModOfMyChangesAppliedToAnotherCopyGivesTheChangedFiles) {
    makeMod();
    ASSERT_EQ(reporter.filesAsked.size(), 1u) << ::testing::PrintToString(reporter.failures);
    ASSERT_FALSE(reporter.filesAsked[0].types.empty());
    EXPECT_EQ(reporter.filesAsked[0].types[0].pattern, "*.json");
    ASSERT_TRUE(exists("tiger.json")) << reporter.statusLine();
    // The mod is named by the file's stem, "tiger", and counts the rename and the list change.
    EXPECT_EQ(reporter.statusLine(), "Made mod \"tiger\" of 2 changes in tiger.json");
    EXPECT_NE(asText(test::readFile("tiger.json")).find("\"tiger\""), std::string::npos)
        << "the file's stem names the mod";
    EXPECT_EQ(test::readFile("units.eqp"), unitsWithTiger()) << "making a mod only reads";

    applyToOther("tiger.json", true);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].title, "Apply Mod: 2 changes");
    EXPECT_EQ(reporter.reports[0].accept, "Apply");
    EXPECT_NE(reporter.reports[0].text.find("Tiger"), std::string::npos)
        << reporter.reports[0].text;
    EXPECT_EQ(test::readFile("other/units.eqp"), unitsWithTiger());
    EXPECT_EQ(test::readFile("other/game.exe"), changedGame);
    EXPECT_EQ(test::readFile("other/units.eqp.orig"), units) << "the original is kept";
    EXPECT_EQ(test::readFile("other/game.exe.orig"), game) << "the original is kept";
    // Apply keeps a record of applied mods beside the files.
    EXPECT_TRUE(exists("other/kavrell-mods.json")) << "the record of applied mods";
    EXPECT_EQ(reporter.statusLine(),
              "Applied tiger.json: 2 changes, recorded in kavrell-mods.json");
    EXPECT_TRUE(reporter.failures.empty());

    // Applied again: said so, only "Close", nothing written.
    const Bytes record = test::readFile("other/kavrell-mods.json");
    reporter.reports.clear();
    applyToOther("tiger.json", true);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].accept, "");
    // The second apply finds the changes already applied and writes nothing.
    EXPECT_NE(reporter.reports[0].text.find("applied already"), std::string::npos);
    EXPECT_EQ(test::readFile("other/kavrell-mods.json"), record);
    EXPECT_EQ(test::readFile("other/units.eqp"), unitsWithTiger());
}

TEST_F(DataMenuModTest, CancelAndAConflictWriteNothing) {
    makeMod();
    ASSERT_TRUE(exists("tiger.json")) << reporter.statusLine();
    struct Case {
        const char* what;
        Bytes otherUnits; // what "other/units.eqp" holds before
        bool accept;
        std::string accepting;
        std::string status;
    };
    Bytes panzer = units;
    const std::string name = "Panzr";
    // Unit 2 takes a third name, so neither the mod's old value nor its new one matches.
    std::copy(name.begin(), name.end(), panzer.begin() + recordOffset(2));
    const std::vector<Case> cases = {
        {"Cancel on the preview", units, false, "Apply",
         "Apply Mod cancelled: nothing was written"},
        {"unit 2 named neither U2 nor Tiger", panzer, true, "",
         "Nothing was applied: tiger.json has 1 conflict"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy of the units' file.
        test::writeFile("other/units.eqp", c.otherUnits);
        reporter.reports.clear();
        applyToOther("tiger.json", c.accept);
        ASSERT_EQ(reporter.reports.size(), 1u) << c.what;
        EXPECT_EQ(reporter.reports[0].accept, c.accepting) << c.what << ": only Close";
        EXPECT_EQ(reporter.statusLine(), c.status) << c.what;
        EXPECT_EQ(test::readFile("other/units.eqp"), c.otherUnits) << c.what;
        EXPECT_EQ(test::readFile("other/game.exe"), game) << c.what;
        EXPECT_FALSE(exists("other/units.eqp.orig")) << c.what;
        // Neither a cancelled apply nor a refused one leaves a record or an original behind.
        EXPECT_FALSE(exists("other/kavrell-mods.json")) << c.what;
    }
    // reports[0] is the last case's report, which shows the conflicting value the file holds.
    EXPECT_NE(reporter.reports[0].text.find("Panzr"), std::string::npos)
        << "the conflict names what the file holds: " << reporter.reports[0].text;
}

TEST_F(DataMenuModTest, NoOriginalOrNoChangeIsSaidAndNoDialogAsked) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"no original",
         [] {
             // With no originals, there is nothing to make a mod from.
             std::filesystem::remove("units.eqp.orig");
             std::filesystem::remove("game.exe.orig");
         },
         "Make Mod of My Changes: no original yet, nothing was written"},
        {"the originals unchanged",
         [this] {
             // The originals now equal the current files, so there is no difference.
             test::writeFile("units.eqp.orig", unitsWithTiger());
             test::writeFile("game.exe.orig", changedGame);
         },
         "Make Mod of My Changes: no change, nothing was written"},
    };
    for (const Case& c : cases) {
        // The cases run in order, and the second puts back the originals the first removed.
        c.prepare();
        reporter.reports.clear();
        makeMod();
        // In both cases the save dialog is never shown.
        EXPECT_TRUE(reporter.filesAsked.empty()) << c.what;
        ASSERT_EQ(reporter.reports.size(), 1u) << c.what;
        EXPECT_EQ(reporter.reports[0].accept, "") << c.what;
        EXPECT_EQ(reporter.statusLine(), c.status) << c.what;
        EXPECT_FALSE(exists("tiger.json")) << c.what;
    }
}

TEST_F(DataMenuModTest, AnOriginalThatIsNoEquipmentFileIsRefused) {
    // An original that is no equipment file is reported as a failure naming that file.
    test::writeFile("units.eqp.orig", asBytes("not a unit file"));
    makeMod();
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("units.eqp.orig"), std::string::npos)
        << reporter.failures[0];
    EXPECT_TRUE(reporter.filesAsked.empty());
    // No dialog is asked and no mod is written.
    EXPECT_FALSE(exists("tiger.json"));
}

} // namespace
} // namespace kavrell
