// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that the editor, import-lists, check and merge each apply, held side by side: every
// path that meets a rule says it in the same words, and only the file it speaks of differs.
#include "cli/commands.h"
#include "editors/program.h"
#include "error_of.h"
#include "gamedata/check.h"
#include "gamedata/merge.h"
#include "gamedata/mod_make.h"
#include "import_from.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace kavrell::data {
namespace {

using test::gameWithLists;
using test::listFile;
using test::namedUnits;
using test::T;
using test::unitSlot;

// What one path said, and the words of the rule that it must hold.
struct Said {
    // Names the path in the failure message, so a failing expectation shows which path's words
    // strayed.
    const char* path;
    std::string message;
    std::string words;
};

// Checks containment, not equality: each path may put its own lead-in and file name around the
// shared words, and a miss prints the whole message after the path's name.
void expectEachSaysItsRule(const std::vector<Said>& said) {
    for (const Said& each : said)
        EXPECT_NE(each.message.find(each.words), std::string::npos)
            << each.path << " said: " << each.message;
}

// 168 lists of unit 1, with the lists given instead.
std::vector<std::vector<int>> listsOfUnitOne(const std::map<int, std::vector<int>>& given = {}) {
    // Lists are numbered from 1, so key 1 of `given` replaces index 0; every list not given keeps
    // the single unit 1.
    std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
    for (const auto& [list, units] : given)
        lists[static_cast<std::size_t>(list - 1)] = units;
    return lists;
}

// Builds the import-lists CSV: a header, then one row per list with its units separated by spaces,
// so {{1, {1, 5}}} gives a header line followed by the row 1,1 5.
std::string csvOfLists(const std::map<int, std::vector<int>>& lists) {
    std::string csv = "List,Units\n";
    for (const auto& [list, units] : lists) {
        csv += std::to_string(list) + ",";
        for (std::size_t at = 0; at < units.size(); ++at)
            csv += (at == 0 ? "" : " ") + std::to_string(units[at]);
        csv += "\n";
    }
    return csv;
}

// Both overloads turn a path's problems into one text, so expectEachSaysItsRule can search check
// findings and merge problems alike.
std::string allProblems(const std::vector<Finding>& found) {
    return findingsAsText(found);
}

std::string allProblems(const FileMerge& merged) {
    std::string text;
    // One problem per line; a merge with no problems gives an empty text, which matches no rule's
    // words.
    for (const std::string& problem : merged.problems)
        text += problem + "\n";
    return text;
}

class OneWording : public ::testing::Test {
  protected:
    // Members are initialized before this body runs, so the temporary folder, `equipment` and
    // `base` already exist when the files are written and named in the window.
    OneWording() {
        test::writeFile("units.eqp", equipment);
        test::writeFile("game.exe", base);
        program.window.setText(controls::filepath, "units.eqp");
        program.window.setText(controls::KAVREXE, "game.exe");
    }

    FileMerge merge(const Bytes& ours, const Bytes& theirs, const EquipmentMerge* units) {
        // BASE is always the fixture's game, with every list holding unit 1; only OURS and THEIRS
        // change from test to test, and `units` is passed through as the equipment merge, null
        // where a test has none.
        return mergeGame({{base, "BASE"}, {ours, "OURS"}, {theirs, "THEIRS"}}, {}, units);
    }
    static NamedFile held(ByteSpan bytes, const char* what) {
        NamedFile file;
        file.what = what;
        file.bytes = bytes;
        return file;
    }
    void click(ControlId name) { program.dispatcher.click(name); }

    test::TempFolder folder;
    test::RecordingReporter reporter;
    // Declared after `reporter`, so the reporter is built before the program that takes a
    // reference to it.
    Program program{reporter, ProgramSettings{.listFolder = {}, .keepOriginals = false}};
    // Three units, so a list that names unit 5 points outside the equipment file.
    const Bytes equipment = namedUnits(3);
    const Bytes base = gameWithLists(listsOfUnitOne());
};

TEST_F(OneWording, AUnitTheEquipmentFileLacks) {
    // The editor's path: both files opened, unit 5 entered and the first item of the game list
    // chosen, which leaves the refusal on the status line.
    click(controls::openfile);
    click(controls::Openkavr);
    click(controls::listUnitsInGameButton);
    program.window.setText(controls::COUNTER1, "5");
    program.dispatcher.clickItem(controls::GMLIST, 0);

    // List 1 holds units 1 and 5, and every other list keeps unit 1.
    const Bytes naming5 = gameWithLists(listsOfUnitOne({{1, {1, 5}}}));
    // The same equipment on all three sides, so the merged equipment still has 3 units and the
    // unit 5 that THEIRS names lies outside it.
    const EquipmentMerge units =
        mergeEquipment({{equipment, "BASE"}, {equipment, "OURS"}, {equipment, "THEIRS"}}, {});
    expectEachSaysItsRule({
        {"the editor", reporter.statusLine(), "unit 5 is not in units.eqp, which has 3 units"},
        {"import-lists", errorOf([&] {
             (void)importListsFrom(csvOfLists({{1, {1, 5}}}), base, 3);
         }),
         "unit 5 is not in the equipment file, which has 3 units"},
        {"check",
         allProblems(checkGameData(held(equipment, "the equipment file"),
                                   held(naming5, "the game executable"))),
         "unit 5 is not in the equipment file, which has 3 units"},
        {"merge", allProblems(merge(base, naming5, &units)),
         "unit 5 is not in the merged equipment file, which has 3 units"},
    });
}

// The editor keeps no list of more than 199 units: Add refuses the 200th, and Save Changes
// refuses a list file without an end within its first 200 slots, in words of the list file.
TEST_F(OneWording, AListOfMoreThan199Units) {
    const std::vector<int> units(200, 1);
    // List 1 holds 200 copies of unit 1, one more than a list may hold; check is given only the
    // executable.
    const Bytes long1 = gameWithLists(listsOfUnitOne({{1, units}}));
    // The shared words leave out the file's name, which each path gives in its own way.
    const std::string words = "200 units, but a list holds at most 199";
    expectEachSaysItsRule({
        {"import-lists", errorOf([&] {
             (void)importListsFrom(csvOfLists({{1, units}}), base, 3);
         }),
         words},
        {"check", allProblems(checkGameData(std::nullopt, held(long1, "the game executable"))),
         words},
        {"merge", allProblems(merge(base, long1, nullptr)), words},
    });
}

TEST_F(OneWording, ListsThatDoNotFitThe620Slots) {
    const std::vector<int> units(140, 1);
    const Bytes ours = gameWithLists(listsOfUnitOne({{1, units}}));
    // OURS lengthens list 1 and THEIRS lengthens lists 2 and 3, but the merge carries all three: 3
    // × (140 + 1 end) + 165 × (1 + 1 end) = 423 + 330 = 753 slots.
    const Bytes theirs = gameWithLists(listsOfUnitOne({{2, units}, {3, units}}));
    // The editor's list files as Read Files left them, three of them lengthened.
    click(controls::fullEditorButton);
    click(controls::readFilesButton);
    // Each list file holds 140 slots of unit 1 closed by T, the same three lists that the CSV and
    // merge paths use.
    std::vector<Slot> slots(units.size(), unitSlot(1));
    slots.push_back(T);
    for (const char* list : {"1", "2", "3"})
        test::writeFile(list, listFile(slots));
    click(controls::saveChangesButton);

    const std::string words = "the lists need 753 slots with their ends, but the table has 620";
    expectEachSaysItsRule({
        {"the editor", reporter.statusLine(), words},
        {"import-lists", errorOf([&] {
             (void)importListsFrom(csvOfLists({{1, units}, {2, units}, {3, units}}), base, 3);
         }),
         words},
        {"merge", allProblems(merge(ours, theirs, nullptr)), words},
    });
}

TEST_F(OneWording, AGameExecutableThatEndsBeforeTheTable) {
    // A thousand zero bytes stand in for the whole executable, and mod.csv is a header with no
    // rows.
    const Bytes cut(1000, 0);
    test::writeFile("game.exe", cut);
    test::writeFile("mod.csv", Bytes{'L', 'i', 's', 't', ',', 'U', 'n', 'i', 't', 's', '\n'});
    click(controls::Openkavr);
    // The Data menu's import of the lists, the CSV chosen in its dialog.
    test::RecordingReporter menuReporter;
    // A second program whose one reporter fills both roles, so the Data menu's failure is recorded
    // apart from the editor's.
    Program menu{menuReporter, menuReporter,
                 ProgramSettings{.listFolder = {}, .keepOriginals = false}};
    menu.window.setText(controls::filepath, "units.eqp");
    menu.window.setText(controls::KAVREXE, "game.exe");
    // Answers the import dialog with mod.csv.
    menuReporter.filesToOpen = {std::filesystem::path("mod.csv")};
    menu.dispatcher.chooseMenuItem(MenuCommand::ImportLists);

    const std::string words =
        "has 1000 bytes and ends before the end of the purchase-list table at byte 774176";
    expectEachSaysItsRule({
        {"the editor", reporter.failures.empty() ? "" : reporter.failures[0], words},
        {"the Data menu", menuReporter.failures.empty() ? "" : menuReporter.failures[0], words},
        {"import-lists", errorOf([&] {
             (void)importListsCommand({.csv = "mod.csv",
                                       .game = "game.exe",
                                       .equipment = "units.eqp",
                                       .keepOriginals = false});
         }),
         words},
        {"check", allProblems(checkGameData(std::nullopt, held(cut, "the game executable"))),
         words},
        {"merge", errorOf([&] { (void)merge(cut, base, nullptr); }), words},
        {"mod make", errorOf([&] {
             (void)makeMod("m", "", std::nullopt, FileChange{base, cut});
         }),
         words},
    });
}

} // namespace
} // namespace kavrell::data
