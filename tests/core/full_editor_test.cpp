// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/writer_lock.h"
#include "program_test.h"

#include <filesystem>
#include <map>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// enterWith writes units.eqp and game.exe before clicking the full editor button, so both files
// are in place when the panel is entered. The unit file holds 400 named units unless a test asks
// for more.
class FullEditorTest : public ProgramTest {
  protected:
    void enterWith(const Bytes& game, int units = 400) {
        writeFile("units.eqp", namedUnits(units));
        writeFile("game.exe", game);
        click(controls::fullEditorButton);
    }
    void readFiles() { click(controls::readFilesButton); }
    void saveChanges() { click(controls::saveChangesButton); }
    void pick(std::string_view group, int member) {
        program.dispatcher.clickOption(ControlArray{group}, member);
    }
    std::vector<std::string> shown() { return window().items({"UNITkavr"}); }
};

TEST_F(FullEditorTest, TheSplitEndsAListAtAHighByte255AndWritesItAs255_255) {
    // The fifth slot's high byte of 255 ends list 1 even though its low byte is 7. File 1 gets the
    // full terminator T in its place.
    enterWith(gameWithSlots({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {7, 255}}));
    readFiles();
    EXPECT_EQ(readFile("1"), listFile({{1, 0}, {2, 0}, {3, 0}, {4, 0}, T}));
    EXPECT_TRUE(window().enabled(controls::saveChangesButton));
    EXPECT_TRUE(window().enabled({"UNrefresh"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"U1", "U2", "U3", "U4"}));
}

TEST_F(FullEditorTest, ATableStartingWithATerminatorGivesAnEmptyFirstList) {
    // A terminator in the first slot leaves list 1 empty, and list 2 starts at the next slot.
    enterWith(gameWithSlots({T, {5, 0}, T}));
    readFiles();
    EXPECT_EQ(readFile("1"), listFile({T}));
    EXPECT_EQ(readFile("2"), listFile({{5, 0}, T}));
}

TEST_F(FullEditorTest, A168ListTableGivesFiles1To169WithTheTailIn169) {
    // fullTableLists gives each list k the units k and 1000 + k and a terminator, as files 1 and
    // 168 show. The 168 lists fill 504 of the 620 slots, so file 169 holds the other 116 slots as
    // 232 zero bytes, two per slot.
    enterWith(gameWithLists(fullTableLists()));
    readFiles();
    for (int list = 1; list <= 169; ++list)
        EXPECT_TRUE(fs::exists(std::to_string(list))) << list;
    EXPECT_FALSE(fs::exists("170"));
    EXPECT_EQ(readFile("168"), listFile({unitSlot(168), unitSlot(1168), T}));
    const Bytes tail = readFile("169");
    EXPECT_EQ(tail.size(), 2u * (kSlotCount - 3 * kListCount));
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(FullEditorTest, WhenThe168thTerminatorIsSlot620File169IsEmpty) {
    std::vector<Slot> slots;
    for (int list = 1; list <= kListCount; ++list) {
        const int units = list <= 116 ? 3 : 2; // 116 * 4 + 52 * 3 = 620 slots
        for (int u = 0; u < units; ++u)
            slots.push_back(unitSlot(list));
        slots.push_back(T);
    }
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(kSlotCount));
    enterWith(gameWithSlots(slots));
    readFiles();
    // The table ends exactly at the 168th terminator, yet the tail file is still made, with no
    // bytes.
    ASSERT_TRUE(fs::exists("169"));
    EXPECT_EQ(fs::file_size("169"), 0u);
}

TEST_F(FullEditorTest, CreatedUnitsListsUnitsFromOneWithEmptyNamesInPlace) {
    // Record 0 ("Z") is left out and the list starts with unit 1. The empty name keeps its row, so
    // row r stays unit r + 1.
    writeFile("units.eqp", equipmentFile(4, {unitRecord("Z"), unitRecord("A"), unitRecord(""),
                                             unitRecord("C")}));
    writeFile("game.exe", gameWithSlots({T}));
    click(controls::fullEditorButton);
    readFiles();
    EXPECT_EQ(window().items({"UNITlist"}), (std::vector<std::string>{"A", "", "C"}));
}

TEST_F(FullEditorTest, CountryAndTypeChooseTheListFile) {
    // Files 50 and 168 are written by hand, without Read Files. Germany with Tank picks 50, and
    // Greece with Transport picks 168. Country 0 with Transport still chosen names a list that has
    // no file.
    enterWith(gameWithSlots({T}));
    writeFile("50", listFile({unitSlot(12), T}));
    writeFile("168", listFile({unitSlot(40), T}));
    pick("Upan", 4); // Germany
    pick("Uopc", 1); // Tank
    EXPECT_EQ(shown(), std::vector<std::string>{"U12"});
    pick("Upan", 13); // Greece
    pick("Uopc", 11); // Transport
    EXPECT_EQ(shown(), std::vector<std::string>{"U40"});
    pick("Upan", 0);
    EXPECT_TRUE(shown().empty()) << "a list no split has written shows nothing";
}

TEST_F(FullEditorTest, RefreshSkipsZeroSlotsAndStopsAtTheTerminator) {
    // 800 units are used so that unit 700 has a name.
    enterWith(gameWithSlots({T}), 800);
    readFiles();
    // The zero slot gets no row, and unit 5, which comes after the terminator, is not shown.
    writeFile("1", listFile({unitSlot(12), {0, 0}, unitSlot(700), T, unitSlot(5)}));
    click("UNrefresh");
    EXPECT_EQ(shown(), (std::vector<std::string>{"U12", "U700"}));
}

TEST_F(FullEditorTest, RemovingMovesTheLaterSlotsUpAndRaisesTheBudget) {
    // Removing row 1 (unit 40) moves unit 7 up and writes a terminator into the freed last slot.
    // The file keeps its length, and Empty Slots counts 1.
    enterWith(gameWithLists({{12, 40, 7}}));
    readFiles();
    clickItem("UNITkavr", 1);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(12), unitSlot(7), T, T}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"U12", "U7"}));
    EXPECT_EQ(text("ESLOTS"), "1");
}

TEST_F(FullEditorTest, RemovingCountsOnlyNonZeroSlots) {
    // Row 1 is unit 40 in slot 3, since the zero slot has no row. The remove leaves the zero slot
    // where it is.
    enterWith(gameWithLists({{12, 0, 40}}));
    readFiles();
    ASSERT_EQ(shown(), (std::vector<std::string>{"U12", "U40"}));
    clickItem("UNITkavr", 1);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(12), {0, 0}, T, T}));
}

TEST_F(FullEditorTest, AddingUsesTheBudgetAndWritesANewTerminator) {
    // Row 299 is unit 300, stored as {44, 1}. With no empty slots the first add is refused. After
    // a remove, the add takes the first terminator's slot, and the terminator after it still ends
    // the list.
    enterWith(gameWithLists({{12, 40, 7}}));
    readFiles();
    clickItem("UNITlist", 299);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(12), unitSlot(40), unitSlot(7), T}))
        << "the budget of 0 refuses";
    clickItem("UNITkavr", 1);
    clickItem("UNITlist", 299);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(12), unitSlot(7), {44, 1}, T}));
    EXPECT_EQ(text("ESLOTS"), "0");
    EXPECT_EQ(shown(), (std::vector<std::string>{"U12", "U7", "U300"}));
    clickItem("UNITlist", 4);
    EXPECT_EQ(shown().size(), 3u) << "a second add finds no budget";
}

TEST_F(FullEditorTest, AnAddWithoutASelectedUnitChangesNothing) {
    enterWith(gameWithLists({{12, 40}}));
    readFiles();
    clickItem("UNITkavr", 0);
    // Removing unit 12 gave a budget of 1. With no row selected in UNITlist, the direct addUnit
    // call spends none of it.
    window().selectItem({"UNITlist"}, -1);
    program.full.addUnit();
    EXPECT_EQ(text("ESLOTS"), "1");
    EXPECT_EQ(readFile("1"), listFile({unitSlot(40), T, T}));
}

TEST_F(FullEditorTest, AnAddToAFullListChangesNothingAndSaysSo) {
    enterWith(gameWithLists({{12}}));
    readFiles();
    clickItem("UNITkavr", 0);
    // 199 units and a terminator are written after the remove, so the budget of 1 is available and
    // only the list's length refuses the add. The result is one notice, not a failure.
    std::vector<Slot> full(199, unitSlot(3));
    full.push_back(T);
    writeFile("1", listFile(full));
    clickItem("UNITlist", 0);
    EXPECT_EQ(reporter.notices.size(), 1u);
    EXPECT_EQ(text("ESLOTS"), "1");
    EXPECT_EQ(readFile("1"), listFile(full));
    EXPECT_FALSE(failed());
}

TEST_F(FullEditorTest, ARemoveFromAListWithoutEndChangesNothingAndSaysSo) {
    enterWith(gameWithLists({{12, 40}}));
    readFiles();
    // This list file has no terminator. The remove is refused with a notice, and the budget stays
    // 0.
    writeFile("1", listFile({unitSlot(12), unitSlot(40)}));
    clickItem("UNITkavr", 0);
    EXPECT_EQ(reporter.notices.size(), 1u);
    EXPECT_EQ(text("ESLOTS"), "0");
    EXPECT_EQ(readFile("1"), listFile({unitSlot(12), unitSlot(40)}));
    EXPECT_FALSE(failed());
}

TEST_F(FullEditorTest, SplitThenJoinWritesTheSameTableWithFullTerminators) {
    // Each list k gets unit k, a zero slot when k is a multiple of 3, and a terminator with high
    // byte 255 and low byte k % 7. After Read Files and Save Changes, only the low bytes of those
    // terminators become 255, which is the byte tableSlotOffset points at. File 169 is deleted and
    // file 168 is kept.
    std::vector<Slot> slots;
    for (int list = 1; list <= kListCount; ++list) {
        slots.push_back(unitSlot(list));
        if (list % 3 == 0)
            slots.push_back({0, 0});
        slots.push_back(Slot{static_cast<std::uint8_t>(list % 7), 255});
    }
    const Bytes before = gameWithSlots(slots);
    enterWith(before);
    readFiles();
    saveChanges();
    Bytes expected = before;
    for (int j = 1; j <= static_cast<int>(slots.size()); ++j)
        if (slots[j - 1].high == 255)
            expected[tableSlotOffset(j)] = 255;
    EXPECT_EQ(readFile("game.exe"), expected);
    EXPECT_FALSE(fs::exists("169"));
    EXPECT_TRUE(fs::exists("168"));
    saveChanges();
    EXPECT_FALSE(failed()) << "a second Save Changes is no failure";
}

TEST_F(FullEditorTest, TheJoinWritesZeroSlotsAndMovesLaterLists) {
    enterWith(gameWithLists(fullTableLists()));
    readFiles();
    // List 1 is rewritten with a zero slot. The join writes that slot as it is and packs list 2
    // straight after list 1's terminator, at slot 4.
    writeFile("1", listFile({unitSlot(12), {0, 0}, T}));
    saveChanges();
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 1), unitSlot(12));
    EXPECT_EQ(tableSlot(game, 2), (Slot{0, 0}));
    EXPECT_EQ(tableSlot(game, 3), T);
    EXPECT_EQ(tableSlot(game, 4), unitSlot(2)) << "list 2 begins after list 1";
}

TEST_F(FullEditorTest, AJoinThatWouldNotFitWritesNothing) {
    enterWith(gameWithLists(fullTableLists()));
    readFiles();
    const Bytes before = readFile("game.exe");
    std::vector<Slot> longList(119, unitSlot(9)); // with 167 lists of 3 slots: 621 slots
    longList.push_back(T);
    writeFile("1", listFile(longList));
    saveChanges();
    ASSERT_EQ(reporter.notices.size(), 1u);
    EXPECT_NE(reporter.notices[0].find("621"), std::string::npos) << reporter.notices[0];
    EXPECT_EQ(readFile("game.exe"), before);
    EXPECT_TRUE(fs::exists("169"));
    EXPECT_FALSE(failed());
}

TEST_F(FullEditorTest, AJoinWithAListWithoutEndWritesNothing) {
    enterWith(gameWithLists(fullTableLists()));
    readFiles();
    const Bytes before = readFile("game.exe");
    // File 77 has no terminator, so the notice quotes its name and game.exe is not written.
    writeFile("77", listFile({unitSlot(1), unitSlot(2)}));
    saveChanges();
    ASSERT_EQ(reporter.notices.size(), 1u);
    EXPECT_NE(reporter.notices[0].find("\"77\""), std::string::npos);
    EXPECT_EQ(readFile("game.exe"), before);
}

// Save Changes after the game's table changed since Read Files: a slot written by the fast
// editor, by an import or by another program would be undone without a word.
class SaveChangesAsks : public FullEditorTest {
  protected:
    // Each test here begins with Read Files over the full table. That leaves the split-table file,
    // which Save Changes compares the game's table against.
    SaveChangesAsks() {
        enterWith(gameWithLists(fullTableLists()));
        readFiles();
    }
    // Slot 5 as the fast editor would write it, behind the full editor's back.
    void writeSlot5Elsewhere() {
        // Slot 5 is list 2's second slot, holding unit 1002. Setting its low byte to 77 is the one
        // changed slot that the question counts.
        Bytes game = readFile("game.exe");
        game[tableSlotOffset(5)] = 77;
        writeFile("game.exe", game);
    }
};

TEST_F(SaveChangesAsks, NothingWhenTheTableIsAsReadFilesLeftIt) {
    saveChanges();
    saveChanges();
    EXPECT_TRUE(reporter.questions.empty()) << "the second one finds the table it wrote";
    EXPECT_FALSE(failed());
}

TEST_F(SaveChangesAsks, NotAboutTheListsItWroteItself) {
    clickItem("UNITkavr", 0); // the later lists move up one slot in the table
    saveChanges();
    clickItem("UNITkavr", 0);
    saveChanges();
    EXPECT_TRUE(reporter.questions.empty()) << "the second one finds the table the first wrote";
    EXPECT_EQ(tableSlot(readFile("game.exe"), 1), T) << "both removes are written";
}

TEST_F(SaveChangesAsks, AndCancelWritesAndDeletesNothing) {
    writeSlot5Elsewhere();
    const Bytes changed = readFile("game.exe");
    // With no answer set, the reporter cancels. game.exe, file 169 and the channels stay as they
    // were, and the status line says so.
    saveChanges();
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0],
              "1 slot of the purchase lists in game.exe has changed since Read Files (a click in "
              "\"Game's Unit List\", an import, or another program). Saving replaces them with the "
              "lists of the full editor.");
    EXPECT_EQ(reporter.proceedCaptions[0], "Save anyway");
    EXPECT_EQ(readFile("game.exe"), changed);
    EXPECT_TRUE(fs::exists("169"));
    EXPECT_EQ(reporter.statusLine(), "Save Changes wrote nothing: game.exe keeps its table");
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(SaveChangesAsks, AndSaveAnywayWritesTheLists) {
    writeSlot5Elsewhere();
    reporter.answer = true;
    // Save anyway puts the list file's unit 1002 back in slot 5 and deletes the tail file.
    saveChanges();
    EXPECT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1002)) << "the list file's slot";
    EXPECT_FALSE(fs::exists("169"));
}

// The question holds the click open for as long as the user likes: the game executable stays
// locked, so that no import lands between the answer and the write and is undone.
TEST_F(SaveChangesAsks, WithTheGameExecutableLockedUntilTheWriteIsDone) {
    writeSlot5Elsewhere();
    bool lockedWhileAsking = false;
    // whileAsking runs while the question is open. Taking the writer lock on game.exe fails then,
    // which marks it as held.
    reporter.whileAsking = [&] {
        lockedWhileAsking = !WriterLock::tryTake("game.exe", "the game executable");
    };
    reporter.answer = true;
    saveChanges();
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_TRUE(lockedWhileAsking);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1002));
    EXPECT_TRUE(WriterLock::tryTake("game.exe", "the game executable")) << "released after";
}

TEST_F(SaveChangesAsks, OnlyAboutTheSlotsTheListsFill) {
    Bytes game = readFile("game.exe");
    game[tableSlotOffset(600)] = 9; // in the tail, after the 168 lists: the join leaves it
    writeFile("game.exe", game);
    saveChanges();
    EXPECT_TRUE(reporter.questions.empty());
    EXPECT_EQ(tableSlot(readFile("game.exe"), 600), (Slot{9, 0}));
}

TEST_F(SaveChangesAsks, NotWithoutAKeptTableAsListFilesOfAnOlderRunHaveNone) {
    // Without the kept table there is nothing to compare against, so the save overwrites slot 5
    // without asking.
    fs::remove("split-table");
    writeSlot5Elsewhere();
    saveChanges();
    EXPECT_TRUE(reporter.questions.empty());
    EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1002));
}

// Two units removed from list 1 (its list file changed, Empty Slots 2), then Read Files.
class ReadFilesAsks : public FullEditorTest {
  protected:
    // List 1 was {1, 1001, T}. Removing row 0 twice leaves only terminators and a budget of 2.
    ReadFilesAsks() {
        enterWith(gameWithLists(fullTableLists()));
        readFiles();
        clickItem("UNITkavr", 0);
        clickItem("UNITkavr", 0);
        edited = readFile("1");
    }
    Bytes edited;
};

TEST_F(ReadFilesAsks, AndCancelKeepsTheListFilesAndTheBudget) {
    // With no answer set, Read Files is cancelled. File 1 keeps the edits, and Empty Slots stays
    // 2.
    readFiles();
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0],
              "1 list file holds changes that Save Changes has not written: " + listTitle(1) +
                  " (list file 1). Read Files replaces the list files with the lists of the game "
                  "executable.");
    EXPECT_EQ(reporter.proceedCaptions[0], "Read anyway");
    EXPECT_EQ(readFile("1"), edited);
    EXPECT_EQ(text("ESLOTS"), "2");
    EXPECT_EQ(reporter.statusLine(), "Read Files wrote nothing: the list files keep their changes");
}

TEST_F(ReadFilesAsks, AndReadAnywaySplitsAfreshWithNoEmptySlots) {
    reporter.answer = true;
    // Read anyway splits the table again: list 1 comes back and the budget drops to 0. A further
    // Read Files then finds nothing to ask about.
    readFiles();
    EXPECT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(1), unitSlot(1001), T}));
    EXPECT_EQ(text("ESLOTS"), "0");
    readFiles();
    EXPECT_EQ(reporter.questions.size(), 1u) << "the lists are the table's again";
}

TEST_F(ReadFilesAsks, NotOnceSaveChangesWroteTheEdits) {
    // Save Changes writes the edits into game.exe, so the next Read Files finds list files that
    // match the table and asks nothing.
    saveChanges();
    readFiles();
    EXPECT_TRUE(reporter.questions.empty());
    EXPECT_EQ(text("ESLOTS"), "0");
}

// Read Files with the list files of an earlier one: the check for edits opens each list file on
// the channel the split then writes it on, so that up to the close at the split's end every
// list file k is opened once, on channel 19 + k.
void expectEachListFileOpenedOnceOnItsChannel(const std::vector<Access>& trace) {
    // Records the channel of every open before the first close, keyed by file name. operator[]
    // gives an empty vector for a file never opened, so a missing open fails the comparison, just
    // as a second open does.
    std::map<std::string, std::vector<int>> channels;
    for (const Access& access : trace) {
        if (access.kind == Access::Kind::Close)
            break;
        if (access.kind == Access::Kind::Open)
            channels[fs::path(access.path).filename().string()].push_back(access.channel);
    }
    for (int list = 1; list <= 169; ++list)
        EXPECT_EQ(channels[std::to_string(list)], std::vector<int>{19 + list}) << list;
}

TEST_F(ReadFilesAsks, AndReadAnywayOpensEachListFileOnce) {
    reporter.answer = true;
    std::vector<Access> trace;
    program.channels.traceInto(&trace);
    readFiles();
    // Tracing stops here, so only the accesses made by Read Files are checked.
    program.channels.traceInto(nullptr);
    ASSERT_EQ(reporter.questions.size(), 1u) << "the edit is still found";
    expectEachListFileOpenedOnceOnItsChannel(trace);
    EXPECT_EQ(readFile("1"), listFile({unitSlot(1), unitSlot(1001), T})) << "and overwritten";
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(FullEditorTest, ASecondReadFilesOpensEachListFileOnce) {
    // A second Read Files over unchanged list files asks nothing and leaves every list file and
    // game.exe byte for byte as they were.
    enterWith(gameWithLists(fullTableLists()));
    readFiles();
    const Bytes game = readFile("game.exe");
    std::map<int, Bytes> lists;
    for (int list = 1; list <= 169; ++list)
        lists[list] = readFile(std::to_string(list));
    std::vector<Access> trace;
    program.channels.traceInto(&trace);
    readFiles();
    program.channels.traceInto(nullptr);
    EXPECT_TRUE(reporter.questions.empty());
    expectEachListFileOpenedOnceOnItsChannel(trace);
    for (int list = 1; list <= 169; ++list)
        EXPECT_EQ(readFile(std::to_string(list)), lists[list]) << list;
    EXPECT_EQ(readFile("game.exe"), game);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

// A list file missing since the earlier Read Files holds no edit, and the check does not make
// it: after a cancel, it is still missing and nothing is left open.
TEST_F(ReadFilesAsks, AndCancelMakesNoMissingListFileAndClosesTheOthers) {
    // File 5 is deleted after the first Read Files. Cancelling must not create it, but Read anyway
    // writes it again.
    fs::remove("5");
    readFiles();
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0].rfind("1 list file holds", 0), 0u) << reporter.questions[0];
    EXPECT_FALSE(fs::exists("5"));
    EXPECT_EQ(readFile("1"), edited);
    EXPECT_EQ(program.channels.openCount(), 0u);
    reporter.answer = true;
    readFiles();
    EXPECT_TRUE(fs::exists("5")) << "the split writes it";
}

TEST_F(FullEditorTest, SaveChangesShowsTheWrittenSlotsInTheGamesUnitList) {
    writeFile("units.eqp", namedUnits(400));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    // Opening both files and listing the game's units fills GMLIST before the panel is entered.
    for (ControlId button :
         {controls::openfile, controls::Openkavr, controls::listUnitsInGameButton})
        click(button);
    click(controls::fullEditorButton);
    readFiles();
    clickItem("UNITkavr", 0); // unit 1 leaves list 1
    saveChanges();
    // List 1 becomes {1001, T}. So row 1 of GMLIST shows the terminator, and row 2 shows unit 2,
    // one slot earlier than before.
    EXPECT_EQ(window().items({"GMLIST"})[1], "-------") << "list 1 ends a slot earlier";
    EXPECT_EQ(window().items({"GMLIST"})[2], "U2");
}

TEST_F(FullEditorTest, EnteringThePanelClosesBothFilesAndTheButtonsFollow) {
    writeFile("units.eqp", namedUnits(5));
    writeFile("game.exe", gameWithSlots({T}));
    // Both files are opened first, so entering the panel has something to close.
    click("openfile");
    click("Openkavr");
    ASSERT_TRUE(window().enabled(controls::listUnitsInGameButton));
    click(controls::fullEditorButton);
    EXPECT_TRUE(window().visible(controls::fullEditorPanel));
    EXPECT_EQ(program.channels.openCount(), 0u);
    // The Open EXE caption and the button states show both files closed.
    EXPECT_EQ(text("Openkavr"), "Open EXE file");
    EXPECT_FALSE(window().enabled(controls::listUnitsInGameButton));
    EXPECT_TRUE(window().enabled({"openfile"}));
    EXPECT_FALSE(window().enabled({"Readfile"}));
    click(controls::quitFullEditorButton);
    EXPECT_FALSE(window().visible(controls::fullEditorPanel));
}

TEST_F(FullEditorTest, ReadFilesAfterReopeningTheUnitFileLeavesTheButtonsTruthful) {
    enterWith(gameWithLists({{1}}));
    program.units.openFile(); // as Open All would, while the panel is shown
    // After Read Files, openfile is enabled and SAVEUN is disabled, even though the units file was
    // opened again while the panel was shown.
    readFiles();
    EXPECT_TRUE(window().enabled({"openfile"}));
    EXPECT_FALSE(window().enabled({"SAVEUN"}));
}

// The list files in a folder of their own, away from the current folder, which stays empty.
class ListFolderTest : public ::testing::Test {
  protected:
    // The window's paths name files in the temporary folder, and the current folder moves to a new
    // empty one. Any file written by a relative name would show up there.
    ListFolderTest() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        program.window.setText({"filepath"}, (folder.path() / "units.eqp").string());
        program.window.setText({"KAVREXE"}, (folder.path() / "game.exe").string());
        fs::create_directory("current");
        fs::current_path("current");
        click(controls::fullEditorButton);
    }
    void click(ControlId button) { program.dispatcher.click(button); }
    void click(const char* button) { click(ControlId{button}); }
    void clickItem(const char* list, int row) { program.dispatcher.clickItem({list}, row); }

    // Members are made in declaration order. lists uses folder, and program uses reporter and
    // lists, so this order has to stay.
    TempFolder folder;
    fs::path lists = folder.path() / "data" / "lists";
    RecordingReporter reporter;
    Program program{reporter, ProgramSettings{.listFolder = lists}};
};

TEST_F(ListFolderTest, EveryListFileIsReadWrittenAndDeletedInTheListFolder) {
    // Read Files makes the list folder and writes files 1 to 169 there. List 1 shows U1 and an
    // empty name, because 1001 is beyond the 400 named units.
    click(controls::readFilesButton);
    for (int list = 1; list <= 169; ++list)
        EXPECT_TRUE(fs::exists(lists / std::to_string(list))) << list;
    EXPECT_EQ(program.window.items({"UNITkavr"}), (std::vector<std::string>{"U1", ""}));
    // Removing unit 1 and adding unit 5 (row 4) gives file 1 {1001, 5, T}. Save Changes then
    // writes this into slots 1 and 2.
    clickItem("UNITkavr", 0);
    clickItem("UNITlist", 4);
    EXPECT_EQ(readFile(lists / "1"), listFile({unitSlot(1001), unitSlot(5), T}));
    EXPECT_EQ(program.window.items({"UNITkavr"}), (std::vector<std::string>{"", "U5"}));
    click(controls::saveChangesButton);
    const Bytes game = readFile(folder.path() / "game.exe");
    EXPECT_EQ(tableSlot(game, 1), unitSlot(1001));
    EXPECT_EQ(tableSlot(game, 2), unitSlot(5));
    EXPECT_FALSE(fs::exists(lists / "169"));
    EXPECT_TRUE(fs::is_empty(".")) << "nothing is written into the current folder";
    EXPECT_TRUE(reporter.failures.empty() && reporter.notices.empty());
}

TEST_F(ListFolderTest, AListFolderThatCannotBeMadeFailsTheClickAndTheNextOneMakesIt) {
    // A file named data sits where the list folder's parent must go, so making data/lists fails.
    // Read Files reports the failure, and Save Changes stays disabled.
    writeFile(folder.path() / "data", {});
    click(controls::readFilesButton);
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("Cannot make the folder for the list files \"" +
                                        lists.string() + "\""),
              std::string::npos)
        << reporter.failures[0];
    EXPECT_FALSE(program.window.enabled(controls::saveChangesButton));

    // With that file gone, the next Read Files makes the folder, adds no failure and enables Save
    // Changes.
    fs::remove(folder.path() / "data");
    click(controls::readFilesButton);
    EXPECT_EQ(reporter.failures.size(), 1u) << "once the way is free, Read Files works";
    EXPECT_TRUE(fs::exists(lists / "169"));
    EXPECT_TRUE(program.window.enabled(controls::saveChangesButton));
}

} // namespace
} // namespace kavrell::test
