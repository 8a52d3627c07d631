// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the Windows window: what is a click and what only moves the focus, checked
// with real key presses, and the assumptions the view makes about the native controls.
#include "win_fixture.h"

#include "window/tab_chain.h"

#include <functional>

namespace kavrell::test {
namespace {

class KeyboardTest : public WinViewTest {
  protected:
    KeyboardTest() {
        writeFile("units.eqp", namedUnits(1200));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }

    void openAllAndListGame() {
        clickOn(controls::openAllButton);
        clickOn(controls::listUnitsInGameButton);
    }
    void showGermanTanksInThePanel() {
        clickOn(controls::fullEditorButton);
        clickOn(controls::readFilesButton);
        clickOn("Upan", 4);
        clickOn("Uopc", 1);
    }
    void enterSeparatorMode() {
        clickOn(controls::openAllButton);
        clickOn(controls::separateButton);
    }
};

TEST_F(KeyboardTest, AtStartTheFirstBoxHasTheFocusAndCtrlEEndsFromThere) {
    EXPECT_EQ(focusName(), "WART(0)");
    key('E', false, true);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(KeyboardTest, CtrlEEndsFromATextBoxWithBothFilesOpen) {
    openAllAndListGame();
    clickOn("KAVREXE");
    ASSERT_EQ(focusName(), "KAVREXE");
    key('E', false, true);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(KeyboardTest, TheCloseBoxEndsWithStatusZero) {
    clickOn(controls::openAllButton);
    const POINT box = closeBoxOf(view.handle());
    ASSERT_GE(box.x, 0) << "the window has a close box";
    click(box);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

// Tab and Shift+Tab twice around the whole chain, in each main state: the focus moves, and
// nothing else changes, on screen or on disk.
TEST_F(KeyboardTest, MovingTheFocusAroundRunsNoHandler) {
    const std::vector<std::pair<const char*, std::function<void()>>> states{
        {"start", [] {}},
        {"game list", [this] { openAllAndListGame(); }},
        {"panel", [this] { showGermanTanksInThePanel(); }},
        {"separator mode", [this] { enterSeparatorMode(); }},
    };
    for (const auto& [name, reach] : states) {
        reach();
        ASSERT_FALSE(failed()) << name;
        const Snapshot before = snapshot();
        const TabChain chain(program.window);
        int stops = 0;
        for (int at = 0; at < static_cast<int>(program.window.controls().size()); ++at)
            stops += chain.takesFocus(at) ? 1 : 0;
        std::set<std::string> visited;
        for (bool back : {false, true})
            for (int step = 0; step < 2 * stops; ++step) {
                key(VK_TAB, back);
                visited.insert(focusName());
            }
        const Snapshot after = snapshot();
        EXPECT_TRUE(before == after)
            << name << ": " << firstDifference(before, after, program.window) << " changed";
        EXPECT_GT(visited.size(), 10u) << name;
        EXPECT_EQ(visited.count("none"), 0u) << name;
    }
    EXPECT_FALSE(failed());
}

TEST_F(KeyboardTest, TabFollowsTheTabIndexAndSkipsWhatCannotTakeTheFocus) {
    // In the start state: UNAME, openfile, COUNTER1, then MAXCHK, since the buttons of tab
    // indices 37 to 42 are disabled and the three hidden frames are skipped.
    clickOn("UNAME");
    std::vector<std::string> order;
    for (int step = 0; step < 3; ++step) {
        key(VK_TAB);
        order.push_back(focusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"openfile", "COUNTER1", "MAXCHK"}));
    key(VK_TAB, true);
    EXPECT_EQ(focusName(), "COUNTER1");
}

// The list box selects nothing when the focus enters it, and its own selection change by the
// view (a handler filling it again) raises no click.
TEST_F(KeyboardTest, TabIntoTheGameListWritesNoSlot) {
    openAllAndListGame();
    const Bytes game = readFile("game.exe");
    clickOn(controls::listUnitsInGameButton);
    for (int step = 0; step < 5 && focusName() != "GMLIST"; ++step)
        key(VK_TAB);
    ASSERT_EQ(focusName(), "GMLIST");
    EXPECT_EQ(readFile("game.exe"), game);
    EXPECT_EQ(program.window.selectedIndex({"GMLIST"}), -1);
    EXPECT_EQ(SendMessageW(native("GMLIST"), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(KeyboardTest, AnArrowKeyInAListRunsItsHandlerOnce) {
    showGermanTanksInThePanel();
    ASSERT_EQ(program.window.itemCount({"UNITkavr"}), 2);
    SetFocus(native("UNITkavr"));
    key(VK_DOWN);
    EXPECT_EQ(program.window.itemCount({"UNITkavr"}), 1) << "one unit removed, not two";
    EXPECT_EQ(text("ESLOTS"), "1");
    EXPECT_EQ(program.window.items({"UNITkavr"})[0], "U1050");
}

TEST_F(KeyboardTest, AnArrowKeyInAnOptionGroupIsOneClickAndTabIntoItIsNone) {
    showGermanTanksInThePanel();
    clickOn(controls::readFilesButton);
    const Bytes lists50 = readFile("50");
    for (int step = 0; step < 40 && focusName() != "Upan(4)"; ++step)
        key(VK_TAB);
    ASSERT_EQ(focusName(), "Upan(4)") << "of an option group only the selected member";
    key(VK_DOWN);
    EXPECT_EQ(focusName(), "Upan(5)");
    EXPECT_EQ(SendMessageW(native("Upan", 5), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(native("Upan", 4), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(program.window.selectedMember(controls::Upan), 5);
    const std::vector<std::string> belgianTanks{"U62", "U1062"};
    EXPECT_EQ(program.window.items({"UNITkavr"}), belgianTanks) << "Refresh ran for list 62";
    EXPECT_EQ(readFile("50"), lists50);
}

TEST_F(KeyboardTest, SpaceOnAFocusedButtonIsAClick) {
    clickOn("UNAME");
    key(VK_TAB);
    ASSERT_EQ(focusName(), "openfile");
    key(VK_SPACE);
    EXPECT_EQ(shownText("UNAME"), L"U1");
    EXPECT_FALSE(IsWindowEnabled(native("openfile")));
    EXPECT_NE(focusName(), "none") << "the focus moved on from the button that was disabled";
}

} // namespace
} // namespace kavrell::test
