// SPDX-License-Identifier: GPL-3.0-or-later
// The editing jobs end to end on the Windows window, by mouse clicks and keys, bytes checked.
#include "win_fixture.h"

#include "formats/equipment_file.h"

namespace kavrell::test {
namespace {

// Each test starts from a units file made by namedUnits(400) and a game made by
// gameWithLists(fullTableLists()).
class EditorsTest : public WinViewTest {
  protected:
    EditorsTest() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

TEST_F(EditorsTest, OpenAllListUnitsInGameAndASlotWrite) {
    clickOn(controls::openAllButton);
    ASSERT_TRUE(IsWindowVisible(native("GMULIST")));
    ASSERT_EQ(count("GMLIST"), 619);
    // Unit 300 becomes the one to write: clicking row 5 of the game list puts it into table slot
    // 6, which is the row plus one.
    retype("COUNTER1", L"300");
    clickOn(controls::listUnitsInGameButton);
    clickRow("GMLIST", 5);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 6), unitSlot(300));
    EXPECT_EQ(item("GMLIST", 5), L"U300");
    EXPECT_EQ(focusName(), "GMLIST");
    // Down moves the selection to row 6, and that counts as a click, so a second write goes to
    // slot 7.
    key(VK_DOWN);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 7), unitSlot(300))
        << "the list kept its place: Down after a write to slot 6 writes slot 7";
    EXPECT_FALSE(failed());
}

// The slot write fills the game's list anew; it stays where the user had scrolled it.
TEST_F(EditorsTest, AWriteInTheMiddleOfTheGameListKeepsItsScrollPosition) {
    clickOn(controls::openAllButton);
    retype("COUNTER1", L"300");
    // The list is scrolled by a message rather than by input so that the top row is known. The
    // ASSERT checks that scrolling took effect, and that value is the one to compare after the
    // refill.
    SendMessageW(native("GMLIST"), LB_SETTOPINDEX, 305, 0);
    settle();
    const auto scrolled = SendMessageW(native("GMLIST"), LB_GETTOPINDEX, 0, 0);
    ASSERT_GT(scrolled, 0);
    // Row 310 maps to slot 311, by the same row-plus-one rule as above.
    clickRow("GMLIST", 310);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 311), unitSlot(300));
    EXPECT_EQ(item("GMLIST", 310), L"U300") << "the list was filled anew";
    EXPECT_EQ(SendMessageW(native("GMLIST"), LB_GETTOPINDEX, 0, 0), scrolled);
    // The caret must stay on the clicked row after the list is filled again, so the next arrow key
    // continues from there.
    EXPECT_EQ(SendMessageW(native("GMLIST"), LB_GETCARETINDEX, 0, 0), 310);
    EXPECT_FALSE(failed());
}

TEST_F(EditorsTest, ReadEditABoxAndSave) {
    clickOn("openfile");
    retype("COUNTER1", L"42");
    clickOn("Readfile");
    EXPECT_EQ(shownText("UNAME"), L"U42") << text("COUNTER1");
    // Index 7 picks the eighth box of the WART group, the one named Soft Attack.
    retype("WART", L"77", 7); // Soft Attack
    clickOn("SAVEUN");
    const Bytes file = readFile("units.eqp");
    // The expected offset is 2 leading bytes, then 42 whole records, then the field's place within
    // a record.
    EXPECT_EQ(file[2 + 42 * kRecordSize + field::kSoftAttack], 77);
    EXPECT_EQ(shownText("WART", 7), L"77");
    EXPECT_FALSE(failed());
}

TEST_F(EditorsTest, TheFullEditorReadsAddsRemovesAndSaves) {
    clickOn(controls::fullEditorButton);
    ASSERT_TRUE(IsWindowVisible(native(controls::fullEditorPanel)));
    clickOn(controls::readFilesButton);
    ASSERT_EQ(count("UNITlist"), 399);
    clickOn("Upan", 4); // Germany
    // With Germany and Tank chosen, the panel shows list 50, which holds two units; U50 is the
    // first.
    clickOn("Uopc", 1); // Tank: list 50
    EXPECT_EQ(SendMessageW(native("Upan", 4), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(native("Upan", 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_EQ(count("UNITkavr"), 2);
    EXPECT_EQ(item("UNITkavr", 0), L"U50");
    // Clicking a listed unit removes it and frees a slot (ESLOTS 1). Clicking row 6 of UNITlist
    // then adds U7, which uses that slot up.
    clickRow("UNITkavr", 0);
    EXPECT_EQ(count("UNITkavr"), 1);
    EXPECT_EQ(shownText("ESLOTS"), L"1");
    clickRow("UNITlist", 6);
    EXPECT_EQ(item("UNITkavr", 1), L"U7");
    EXPECT_EQ(shownText("ESLOTS"), L"0");
    clickOn(controls::saveChangesButton);
    const Bytes game = readFile("game.exe");
    // List 50's entries start in the table at 3 * 49 + 1: first the remaining U1050, then the
    // added U7.
    EXPECT_EQ(tableSlot(game, 3 * 49 + 1), unitSlot(1050));
    EXPECT_EQ(tableSlot(game, 3 * 49 + 2), unitSlot(7));
    clickOn(controls::quitFullEditorButton);
    EXPECT_FALSE(IsWindowVisible(native(controls::fullEditorPanel)));
    EXPECT_FALSE(failed());
}

TEST_F(EditorsTest, PickingAUnitInTheUnitListShowsItAndAnArrowKeyPicksTheNext) {
    clickOn("openfile");
    clickOn(controls::listEquipmentUnitsButton);
    ASSERT_EQ(count("ULISTER"), 399);
    // Row 41 is unit 42, since the list starts at unit 1.
    clickRow("ULISTER", 41);
    EXPECT_EQ(shownText("COUNTER1"), L"42");
    EXPECT_EQ(shownText("UNAME"), L"U42");
    // The arrow key moves to row 42, which must behave like a click on it and show U43.
    key(VK_DOWN);
    EXPECT_EQ(shownText("UNAME"), L"U43") << "an arrow key is a click";
}

} // namespace
} // namespace kavrell::test
