// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the real window: what is a click and what only moves the focus, checked
// with real key presses.
#include "contract_fixture.h"

#include "window/tab_chain.h"

#include <functional>
#include <set>

namespace kavrell::test {
namespace {

using namespace controls;

class KeyboardContract : public ViewContract {
  protected:
    KeyboardContract() {
        // The test folder is the current directory, so these relative names land there before each
        // test runs.
        writeFile("units.eqp", namedUnits(1200));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

TEST_F(KeyboardContract, AtStartTheFirstBoxHasTheFocusAndCtrlEEndsFromThere) {
    EXPECT_EQ(view->focusName(), "WART(0)");
    view->press(Key::E, false, true);
    // Ctrl+E must end the program with status 0 and leave no channel open.
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

// state has to be one of the keys of the map in the test below; control is the control that gets
// the focus before Ctrl+E.
struct EndCase {
    const char* state;
    ControlId control;
};

// Lets gtest name each case by its control and state in failure output.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.control << " in " << c.state;
}

class CtrlEFromAnyControl : public KeyboardContract,
                            public ::testing::WithParamInterface<EndCase> {};

TEST_P(CtrlEFromAnyControl, EndsTheProgramWithStatusZeroAndClosesTheFiles) {
    const EndCase c = GetParam();
    const std::map<std::string, std::function<void()>> states{
        {"start", [] {}},
        {"game list", [this] { openAllAndListGame(); }},
        {"panel", [this] { showGermanTanksInThePanel(); }},
    };
    // at throws std::out_of_range for an unknown state name, so a misspelt case fails instead of
    // running in the start state.
    states.at(c.state)();
    view->focus(c.control);
    // This proves the focus really arrived before Ctrl+E, so a failed focus is not mistaken for
    // Ctrl+E's effect.
    ASSERT_EQ(view->focusName(), shownName(c.control));
    view->press(Key::E, false, true);
    EXPECT_EQ(exitStatus, 0) << "focus in " << c.control;
    EXPECT_EQ(program.channels.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, CtrlEFromAnyControl,
                         ::testing::Values(EndCase{"start", UNAME}, EndCase{"start", WART(3)},
                                           EndCase{"start", openfile}, EndCase{"start", MAXCHK},
                                           EndCase{"game list", GMLIST},
                                           EndCase{"game list", KAVREXE}, EndCase{"panel", Upan(4)},
                                           EndCase{"panel", UNITkavr}));

TEST_F(KeyboardContract, TheCloseBoxEndsWithStatusZero) {
    view->click(openAllButton);
    // Opening everything leaves at least one channel open, so the zero after closing shows that
    // the close box closed them.
    ASSERT_GT(program.channels.openCount(), 0u);
    view->close();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

// Tab and Shift+Tab twice around the whole chain, in each main state: the focus moves, and
// nothing else changes, on screen or on disk.
TEST_F(KeyboardContract, MovingTheFocusAroundRunsNoHandler) {
    // A vector keeps this order, and the states are reached one after another without a reset.
    // Each reach therefore starts from what the previous state left.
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
        // stops counts the controls that TabChain says take the focus. 2*stops presses in each
        // direction go twice around the chain.
        for (int at = 0; at < static_cast<int>(program.window.controls().size()); ++at)
            stops += chain.takesFocus(at) ? 1 : 0;
        std::set<std::string> visited;
        for (bool back : {false, true})
            for (int step = 0; step < 2 * stops; ++step) {
                view->press(Key::Tab, back);
                visited.insert(view->focusName());
            }
        const Snapshot after = snapshot();
        // On a mismatch, firstDifference names the first control that changed, or reports "a
        // file".
        EXPECT_TRUE(before == after)
            << name << ": " << firstDifference(before, after, program.window) << " changed";
        // More than ten distinct focus names show that the focus really travelled.
        EXPECT_GT(visited.size(), 10u) << name;
        // "none" would mean a Tab left no control with the focus.
        EXPECT_EQ(visited.count("none"), 0u) << name;
    }
    EXPECT_FALSE(failed());
}

TEST_F(KeyboardContract, TabFollowsTheTabIndexAndSkipsWhatCannotTakeTheFocus) {
    // In the start state: UNAME, openfile, COUNTER1, then MAXCHK, since the buttons of tab
    // indices 37 to 42 are disabled and the three hidden frames are skipped.
    view->click(UNAME);
    std::vector<std::string> order;
    for (int step = 0; step < 3; ++step) {
        view->press(Key::Tab);
        order.push_back(view->focusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"openfile", "COUNTER1", "MAXCHK"}));
    view->press(Key::Tab, true);
    EXPECT_EQ(view->focusName(), "COUNTER1");
}

// The list selects nothing when the focus enters it, and its own selection change by the view
// (a handler filling it again) raises no click.
TEST_F(KeyboardContract, TabIntoTheGameListWritesNoSlot) {
    openAllAndListGame();
    const Bytes game = readFile("game.exe");
    // The search starts from the button and gives up after five Tabs, so a chain that never
    // reaches GMLIST fails the assert.
    view->focus(listUnitsInGameButton);
    for (int step = 0; step < 5 && view->focusName() != "GMLIST"; ++step)
        view->press(Key::Tab);
    ASSERT_EQ(view->focusName(), "GMLIST");
    EXPECT_EQ(readFile("game.exe"), game);
    // Both the model and the toolkit's own list must show no selection.
    EXPECT_EQ(program.window.selectedIndex(GMLIST), -1);
    EXPECT_EQ(view->selectedRow(GMLIST), -1);
}

TEST_F(KeyboardContract, AnArrowKeyInAListRunsItsHandlerOnce) {
    // Leaves UNITkavr holding the two units of list 50, U50 and U1050.
    showGermanTanksInThePanel();
    ASSERT_EQ(program.window.itemCount(UNITkavr), 2);
    view->focus(UNITkavr);
    view->press(Key::Down);
    EXPECT_EQ(program.window.itemCount(UNITkavr), 1) << "one unit removed, not two";
    EXPECT_EQ(text("ESLOTS"), "1");
    // The remaining U1050 shows that it was U50 that was removed.
    EXPECT_EQ(program.window.items(UNITkavr)[0], "U1050");
}

TEST_F(KeyboardContract, AnArrowKeyInAnOptionGroupIsOneClickAndTabIntoItIsNone) {
    showGermanTanksInThePanel();
    view->click(readFilesButton);
    // These bytes are kept to show that moving to another option rewrites no list file.
    const Bytes lists50 = readFile("50");
    // Up to 40 Tabs from wherever the focus stands. Only the checked member of the option group is
    // a stop.
    for (int step = 0; step < 40 && view->focusName() != "Upan(4)"; ++step)
        view->press(Key::Tab);
    ASSERT_EQ(view->focusName(), "Upan(4)") << "of an option group only the selected member";
    view->press(Key::Down);
    EXPECT_EQ(view->focusName(), "Upan(5)");
    EXPECT_TRUE(view->checked(Upan(5)));
    EXPECT_FALSE(view->checked(Upan(4)));
    EXPECT_EQ(program.window.selectedMember(Upan), 5);
    const std::vector<std::string> belgianTanks{"U62", "U1062"};
    EXPECT_EQ(program.window.items(UNITkavr), belgianTanks) << "Refresh ran for list 62";
    EXPECT_EQ(readFile("50"), lists50);
}

TEST_F(KeyboardContract, SpaceOnAFocusedButtonIsAClick) {
    view->click(UNAME);
    // In the start state, Tab from UNAME reaches openfile.
    view->press(Key::Tab);
    ASSERT_EQ(view->focusName(), "openfile");
    view->press(Key::Space);
    EXPECT_EQ(view->shownText(UNAME), "U1");
    EXPECT_FALSE(view->enabled(openfile));
    // The clicked button is disabled, so the focus has to move somewhere else.
    EXPECT_NE(view->focusName(), "none") << "the focus moved on from the button that was disabled";
}

TEST_F(KeyboardContract, ABoxSetByAHandlerShowsTheStartOfItsText) {
    // A two-unit file whose second name is 15 characters long, which is the unit that openfile
    // shows here.
    writeFile("units.eqp", equipmentFile(2, {unitRecord("Zero"), unitRecord("Rusk Rangers M2")}));
    view->click(openfile);
    ASSERT_EQ(view->shownText(UNAME), "Rusk Rangers M2");
    EXPECT_EQ(view->cursorPosition(UNAME), 0) << "the box is scrolled to where its cursor is";
}

} // namespace
} // namespace kavrell::test
