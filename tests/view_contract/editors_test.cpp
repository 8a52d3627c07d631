// SPDX-License-Identifier: GPL-3.0-or-later
// The editing jobs end to end on the real window, by mouse clicks and keys, bytes checked.
#include "contract_fixture.h"

#include "formats/equipment_file.h"

namespace kavrell::test {
namespace {

using namespace controls;

class EditorsContract : public ViewContract {
  protected:
    EditorsContract() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

TEST_F(EditorsContract, PickingAUnitInTheUnitListShowsItAndAnArrowKeyPicksTheNext) {
    view->click(openfile);
    view->click(listEquipmentUnitsButton);
    ASSERT_TRUE(view->shown(LISTU));
    ASSERT_EQ(view->itemCount(ULISTER), 399);
    view->clickRow(ULISTER, 41);
    EXPECT_EQ(view->shownText(COUNTER1), "42");
    EXPECT_EQ(view->shownText(UNAME), "U42");
    view->clickRow(ULISTER, 41);
    EXPECT_EQ(text("COUNTER1"), "42") << "a click on the unit shown already";
    view->press(Key::Down);
    EXPECT_EQ(view->shownText(UNAME), "U43") << "an arrow key is a click";
}

TEST_F(EditorsContract, TheFullEditorReadsAddsRemovesAndSaves) {
    view->click(fullEditorButton);
    ASSERT_TRUE(view->shown(fullEditorPanel));
    view->click(readFilesButton);
    ASSERT_EQ(view->itemCount(UNITlist), 399);
    view->click(Upan(4)); // Germany
    view->click(Uopc(1)); // Tank: list 50
    EXPECT_TRUE(view->checked(Upan(4)));
    EXPECT_FALSE(view->checked(Upan(0)));
    EXPECT_FALSE(view->checked(Uopc(0)));
    ASSERT_EQ(view->itemCount(UNITkavr), 2);
    EXPECT_EQ(view->item(UNITkavr, 0), "U50");
    view->clickRow(UNITkavr, 0);
    EXPECT_EQ(view->itemCount(UNITkavr), 1);
    EXPECT_EQ(view->shownText(ESLOTS), "1");
    view->clickRow(UNITlist, 6);
    EXPECT_EQ(view->item(UNITkavr, 1), "U7");
    EXPECT_EQ(view->shownText(ESLOTS), "0");
    view->click(saveChangesButton);
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 3 * 49 + 1), unitSlot(1050));
    EXPECT_EQ(tableSlot(game, 3 * 49 + 2), unitSlot(7));
    view->click(quitFullEditorButton);
    EXPECT_FALSE(view->shown(fullEditorPanel));
    EXPECT_FALSE(failed());
}

// After a write the list is filled again from the file; the keyboard's mark stays on the entry
// written, without selecting it, so that Down writes the slot below.
TEST_F(EditorsContract, TheFastEditorWritesTheClickedSlotAndDownTheSlotBelow) {
    view->click(openAllButton);
    ASSERT_TRUE(view->shown(GMULIST));
    ASSERT_EQ(view->itemCount(GMLIST), 619);
    retype(COUNTER1, "300");
    view->click(listUnitsInGameButton);
    view->clickRow(GMLIST, 9);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 10), unitSlot(300));
    EXPECT_EQ(view->item(GMLIST, 9), "U300");
    EXPECT_EQ(view->markedRow(GMLIST), 9);
    EXPECT_EQ(view->selectedRow(GMLIST), -1) << "the handler left no selection";
    EXPECT_EQ(view->focusName(), "GMLIST");
    view->press(Key::Down);
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 11), unitSlot(300)) << "Down wrote slot 11";
    EXPECT_EQ(tableSlot(game, 1), unitSlot(1)) << "and not slot 1";
    EXPECT_EQ(view->markedRow(GMLIST), 10);
    EXPECT_FALSE(failed());
}

// The slot write fills the game's list anew; it stays where the user had scrolled it.
TEST_F(EditorsContract, AWriteInTheMiddleOfTheGameListKeepsItsScrollPosition) {
    view->click(openAllButton);
    retype(COUNTER1, "300");
    view->scrollTo(GMLIST, 310);
    const int scrolled = view->firstShownRow(GMLIST);
    ASSERT_GT(scrolled, 0);
    view->clickRow(GMLIST, 310);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 311), unitSlot(300));
    EXPECT_EQ(view->item(GMLIST, 310), "U300") << "the list was filled anew";
    EXPECT_EQ(view->firstShownRow(GMLIST), scrolled);
    EXPECT_EQ(view->markedRow(GMLIST), 310);
    EXPECT_FALSE(failed());
}

// Removing a unit fills "Available Units" again; Down then removes the unit below, not the first.
TEST_F(EditorsContract, DownAfterARemoveActsOnTheUnitBelow) {
    writeFile("game.exe", gameWithLists({{10, 11, 12, 13, 14}}));
    view->click(fullEditorButton);
    view->click(readFilesButton);
    ASSERT_EQ(view->itemCount(UNITkavr), 5);
    view->clickRow(UNITkavr, 1);
    view->press(Key::Down);
    EXPECT_EQ(program.window.items(UNITkavr), (std::vector<std::string>{"U10", "U12", "U14"}));
    EXPECT_EQ(view->shownText(ESLOTS), "2");
}

TEST_F(EditorsContract, ReadEditABoxAndSave) {
    view->click(openfile);
    retype(COUNTER1, "42");
    view->click(Readfile);
    EXPECT_EQ(view->shownText(UNAME), "U42") << text("COUNTER1");
    retype(WART(7), "77"); // Soft Attack
    view->click(SAVEUN);
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[2 + 42 * kRecordSize + field::kSoftAttack], 77);
    EXPECT_EQ(view->shownText(WART(7)), "77");
    EXPECT_FALSE(failed());
}

} // namespace
} // namespace kavrell::test
