// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

namespace kavrell::test {
namespace {

// openBoth writes an equipment file with the given number of named units and the given game. It
// then opens both files in order and fills the game list. slotOnDisk rereads game.exe on every
// call, so it sees only what was really written.
class FastEditorTest : public ProgramTest {
  protected:
    void openBoth(const Bytes& game, int units = 400) {
        writeFile("units.eqp", namedUnits(units));
        writeFile("game.exe", game);
        click("openfile");
        click("Openkavr");
        click(controls::listUnitsInGameButton);
    }
    const std::vector<std::string>& entries() { return window().items({"GMLIST"}); }
    Slot slotOnDisk(int slot) { return tableSlot(readFile("game.exe"), slot); }
};

// Slot 1 has high byte 255 and shows as "-------". Slot 2, {0,0}, shows as U0. Slot 3, {3,1},
// shows as U259, since 3 + 1·256 = 259. The list stops at 619 entries, so slot 620, whose high
// byte is 200, is never read.
TEST_F(FastEditorTest, ListsSlots1To619ByUnitName) {
    std::vector<Slot> slots(kSlotCount, unitSlot(2));
    slots[0] = {7, 255};
    slots[1] = {0, 0};
    slots[2] = {3, 1};
    slots[618] = unitSlot(5);
    slots[kSlotCount - 1] = {0, 200}; // slot 620 would overflow: it is never read
    openBoth(gameWithSlots(slots), 300);
    ASSERT_EQ(entries().size(), 619u);
    EXPECT_EQ(entries()[0], "-------");
    EXPECT_EQ(entries()[1], "U0");
    EXPECT_EQ(entries()[2], "U259");
    EXPECT_EQ(entries()[618], "U5");
    EXPECT_TRUE(window().visible({"GMULIST"}));
    EXPECT_FALSE(failed());
}

TEST_F(FastEditorTest, AClickWritesTheCurrentUnitNumberIntoItsSlot) {
    openBoth(gameWithLists(fullTableLists()));
    type("COUNTER1", "300");
    // Items count from 0 and slots from 1, so item 5 is slot 6. Unit 300 is 1·256 + 44, so the
    // slot's first byte becomes 44.
    clickItem("GMLIST", 5);
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(game[tableSlotOffset(6)], 44);
    EXPECT_EQ(game[772947], 1);
    EXPECT_EQ(entries()[5], "U300");
    EXPECT_EQ(window().selectedIndex({"GMLIST"}), -1) << "the rebuilt list has no selection";
    // Slot 5 is next to the written slot and must keep the unit 1002 it held.
    EXPECT_EQ(tableSlot(game, 5), unitSlot(1002)) << "no other slot changes";
}

TEST_F(FastEditorTest, TheUnitNumberDecidesWhatTheSlotGets) {
    const std::pair<const char*, Slot> cases[] = {
        {"0", T}, {"0.4", {0, 0}}, {"399", {143, 1}}, {"1", {1, 0}}};
    // Each case gets a fresh program, reporter and folder, so one case's writes never reach the
    // next. Item 2 is slot 3. "0" writes T, "0.4" writes unit 0, and "399" writes {143,1}, since
    // 143 + 1·256 = 399.
    for (const auto& [counter, written] : cases) {
        TempFolder each;
        RecordingReporter seen;
        Program fresh(seen);
        fresh.window.setText({"filepath"}, "units.eqp");
        fresh.window.setText({"KAVREXE"}, "game.exe");
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        for (ControlId button :
             {controls::openfile, controls::Openkavr, controls::listUnitsInGameButton})
            fresh.dispatcher.click({button});
        fresh.window.setText({"COUNTER1"}, counter);
        fresh.dispatcher.clickItem({"GMLIST"}, 2);
        EXPECT_EQ(tableSlot(readFile("game.exe"), 3), written) << counter;
    }
}

// The equipment file has units 0 to 399: a slot naming any other unit would make the game read
// a record that is not there. The message names the number as it was typed.
TEST_F(FastEditorTest, AUnitTheEquipmentFileDoesNotHaveIsRefusedBeforeWriting) {
    openBoth(gameWithLists(fullTableLists()));
    const Bytes before = readFile("game.exe");
    // The refused numbers include one past the last unit, 32768 and a negative one. Each refusal
    // appears both as a notice and on the status line, and the executable stays as it was.
    for (const char* typed : {"400", "450", "32768", "99999", "-3"}) {
        type("COUNTER1", typed);
        clickItem("GMLIST", 94);
        const std::string refusal = std::string("Slot 95 was not written: unit ") + typed +
                                    " is not in units.eqp, which has 400 units.";
        EXPECT_EQ(reporter.notices.back(), refusal) << typed;
        EXPECT_EQ(reporter.statusLine(), refusal) << typed;
        EXPECT_EQ(readFile("game.exe"), before) << typed;
    }
    // A refusal is only a notice, never a failure. Writing the last unit, 399, must still work
    // afterwards.
    EXPECT_FALSE(failed());
    type("COUNTER1", "399");
    clickItem("GMLIST", 94);
    EXPECT_EQ(slotOnDisk(95), unitSlot(399)) << "the last unit is written";
}

TEST_F(FastEditorTest, AHighByteOf128FailsTheListingAtThatSlot) {
    // Slot 2's high byte is 128, so the listing fails at that slot and keeps only the entry it had
    // already built for slot 1.
    openBoth(gameWithSlots({unitSlot(1), {0, 128}}));
    EXPECT_TRUE(failed());
    EXPECT_EQ(entries(), std::vector<std::string>{"U1"});
}

TEST_F(FastEditorTest, AClickWritesNothingUnlessBothFilesAreOpen) {
    openBoth(gameWithLists(fullTableLists()));
    const Bytes before = readFile("game.exe");
    // Only the equipment file is closed. A click then writes nothing and raises no failure, but
    // the list keeps its 619 entries, and the status line gives the reason.
    click("Closefile");
    clickItem("GMLIST", 0);
    EXPECT_EQ(readFile("game.exe"), before);
    EXPECT_EQ(entries().size(), 619u);
    EXPECT_FALSE(failed());
    EXPECT_EQ(reporter.statusLine(),
              "Slot 1 was not written: a click writes a slot only while the equipment file and "
              "the game executable are open (Open File, Open EXE file)");
}

// Four records are written, one named exactly "-------haha" and one with that name plus "!". The
// click on slot 1 must be refused. The click on slot 2 must go through.
TEST_F(FastEditorTest, AUnitNamedAsTheReservedEntryIsNeverOverwritten) {
    std::vector<Bytes> records;
    for (const char* name : {"Zero", "One", "-------haha", "-------haha!"})
        records.push_back(unitRecord(name));
    writeFile("units.eqp", equipmentFile(4, records));
    writeFile("game.exe", gameWithLists({{2, 3, 1}}));
    for (ControlId button :
         {controls::openfile, controls::Openkavr, controls::listUnitsInGameButton})
        click(button);
    const Bytes before = readFile("game.exe");
    type("COUNTER1", "1");
    clickItem("GMLIST", 0);
    EXPECT_EQ(readFile("game.exe"), before);
    EXPECT_EQ(reporter.statusLine(),
              "Slot 1 was not written: its entry \"-------haha\" is never overwritten by a click");
    clickItem("GMLIST", 1);
    EXPECT_EQ(slotOnDisk(2), unitSlot(1)) << "only the exact name is guarded";
    EXPECT_FALSE(failed());
}

// Separate moves the unit number into cost box 0, sets the number to 0 and disables USTATS. A
// second click restores the number and reloads that unit, so the name shows U12.
TEST_F(FastEditorTest, SeparateSwapsTheUnitNumberForZeroAndBack) {
    openBoth(gameWithLists(fullTableLists()));
    type("COUNTER1", "12");
    click(controls::separateButton);
    EXPECT_EQ(text("WART", 0), "12");
    EXPECT_EQ(text("COUNTER1"), "0");
    EXPECT_FALSE(window().enabled({"USTATS"}));
    click(controls::separateButton);
    EXPECT_EQ(text("COUNTER1"), "12");
    EXPECT_TRUE(window().enabled({"USTATS"}));
    EXPECT_EQ(text("UNAME"), "U12");
}

// Leaving separator mode takes the unit number from cost box 0 as it stands now. A 300 typed there
// becomes the number, and unit 300 is loaded.
TEST_F(FastEditorTest, LeavingSeparatorModeTakesWhateverTheCostBoxHolds) {
    openBoth(gameWithLists(fullTableLists()));
    type("COUNTER1", "0");
    type("WART", "300", 0);
    click(controls::separateButton);
    EXPECT_EQ(text("COUNTER1"), "300");
    EXPECT_EQ(text("UNAME"), "U300");
}

// The executable is opened before the equipment file, and the list button stays disabled. It is
// enabled only after the executable is closed and opened again with the equipment file already
// open.
TEST_F(FastEditorTest, ListUnitsInGameNeedsTheUnitFileOpenFirst) {
    writeFile("units.eqp", namedUnits(3));
    writeFile("game.exe", gameWithSlots({T}));
    click("Openkavr");
    click("openfile");
    EXPECT_FALSE(window().enabled(controls::listUnitsInGameButton));
    click("Openkavr");
    EXPECT_EQ(text("Openkavr"), "Open EXE file");
    click("Openkavr");
    EXPECT_TRUE(window().enabled(controls::listUnitsInGameButton));
}

// Toggle shows GMULIST and hides LISTU, or the reverse when LISTU is already in front. Close hides
// GMULIST.
TEST_F(FastEditorTest, ToggleAndCloseChooseTheListInFront) {
    click(controls::toggleButton);
    EXPECT_TRUE(window().visible({"GMULIST"}));
    EXPECT_FALSE(window().visible({"LISTU"}));
    window().setVisible({"LISTU"}, true);
    click(controls::toggleButton);
    EXPECT_TRUE(window().visible({"LISTU"}));
    EXPECT_FALSE(window().visible({"GMULIST"}));
    click(controls::toggleButton);
    click(controls::closeGameListButton);
    EXPECT_FALSE(window().visible({"GMULIST"}));
}

// Open All must leave the executable open, the list button enabled and both lists filled. Running
// it a second time must not fail.
TEST_F(FastEditorTest, OpenAllOpensBothFilesAndFillsBothLists) {
    writeFile("units.eqp", namedUnits(5));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    click(controls::openAllButton);
    EXPECT_EQ(text("Openkavr"), "Close EXE file");
    EXPECT_TRUE(window().enabled(controls::listUnitsInGameButton));
    EXPECT_TRUE(window().visible({"LISTU"}));
    EXPECT_TRUE(window().visible({"GMULIST"}));
    EXPECT_EQ(window().itemCount({"ULISTER"}), 4);
    EXPECT_EQ(entries().size(), 619u);
    click(controls::openAllButton);
    EXPECT_FALSE(failed()) << "a second Open All opens nothing twice";
    EXPECT_EQ(text("Openkavr"), "Close EXE file");
}

// Saving unit 2 under a new name must update every game-list entry that shows it. Entry 3 is slot
// 4, which holds unit 2, while entry 0 is unaffected.
TEST_F(FastEditorTest, TheGameListShowsTheNameASaveGave) {
    openBoth(gameWithLists(fullTableLists()));
    type("COUNTER1", "2");
    click("Readfile");
    type("UNAME", "Renamed");
    click("SAVEUN");
    EXPECT_EQ(entries()[0], "U1");
    EXPECT_EQ(entries()[3], "Renamed") << "list 2 holds unit 2 first";
}

} // namespace
} // namespace kavrell::test
