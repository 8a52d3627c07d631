// SPDX-License-Identifier: GPL-3.0-or-later
// The window's contract below every view: what is a click, where Tab goes, what changed.
#include "program_test.h"

#include "window/redraw_list.h"
#include "window/tab_chain.h"
#include "window/user_input.h"

namespace kavrell::test {
namespace {

class UserInputTest : public ProgramTest {
  protected:
    // at turns a control into its position in the window's control order. nameAt turns a position
    // back into a name, with the index in parentheses for an indexed control, as in WART(0).
    int at(ControlId id) { return program.window.position(id); }
    int at(std::string_view name, int index = -1) { return at({name, index}); }
    std::string nameAt(int position) {
        const ControlRow& row = *program.window.controls()[position].row;
        return std::string(row.name) +
               (row.index >= 0 ? "(" + std::to_string(row.index) + ")" : "");
    }
    // Built on the fixture's own window and dispatcher, so what it sets is what the tests read
    // back.
    UserInput input{program.window, program.dispatcher};
};

TEST_F(UserInputTest, KeysMeanTheSameInEveryView) {
    // Each case gives a key with its three flags, the kind of control focused, and the expected
    // meaning. E with only the second flag set ends the program from a text box or a list. With
    // the first flag set too, or with no flag, E goes to the control.
    const struct {
        KeyPress key;
        ControlKind focused;
        KeyMeaning meaning;
    } cases[] = {
        {{Key::E, false, true, false}, ControlKind::TextBox, KeyMeaning::EndProgram},
        {{Key::E, false, true, false}, ControlKind::List, KeyMeaning::EndProgram},
        {{Key::E, true, true, false}, ControlKind::TextBox, KeyMeaning::ForTheControl},
        {{Key::E, false, false, false}, ControlKind::TextBox, KeyMeaning::ForTheControl},
        {{Key::Tab}, ControlKind::List, KeyMeaning::FocusNext},
        {{Key::Tab, true}, ControlKind::Button, KeyMeaning::FocusPrevious},
        {{Key::Down}, ControlKind::Option, KeyMeaning::NextOption},
        {{Key::Right}, ControlKind::Option, KeyMeaning::NextOption},
        {{Key::Up}, ControlKind::Option, KeyMeaning::PreviousOption},
        {{Key::Left}, ControlKind::Option, KeyMeaning::PreviousOption},
        {{Key::Down}, ControlKind::List, KeyMeaning::ForTheControl},
        {{Key::Other}, ControlKind::Button, KeyMeaning::ForTheControl},
    };
    for (const auto& each : cases)
        EXPECT_EQ(UserInput::meaningOf(each.key, each.focused), each.meaning)
            << static_cast<int>(each.key.key) << " on " << static_cast<int>(each.focused);
}

TEST_F(UserInputTest, TabSkipsDisabledHiddenAndUnselectedControlsAndWraps) {
    // The start state: UNAME, openfile, COUNTER1, then MAXCHK (37 to 42 are disabled).
    std::vector<std::string> order;
    // focusAfterTab takes the focused position and a direction, true meaning forward. From -1 it
    // starts at the first stop, WART(0), going forward, or at the last, the toggle button, going
    // back; forward from the last wraps round.
    for (int focus = at("UNAME"), step = 0; step < 3; ++step)
        order.push_back(nameAt(focus = input.focusAfterTab(focus, true)));
    EXPECT_EQ(order, (std::vector<std::string>{"openfile", "COUNTER1", "MAXCHK"}));
    EXPECT_EQ(nameAt(input.focusAfterTab(-1, true)), "WART(0)");
    EXPECT_EQ(nameAt(input.focusAfterTab(-1, false)), shownName(controls::toggleButton));
    EXPECT_EQ(nameAt(input.focusAfterTab(at(controls::toggleButton), true)), "WART(0)");
    // Showing the panel brings its controls into the chain; the walk starts from Save Changes,
    // which is itself no stop.
    program.window.setVisible(controls::fullEditorPanel, true);
    int focus = at(controls::saveChangesButton);
    std::vector<std::string> panel;
    for (int step = 0; step < 4; ++step)
        panel.push_back(nameAt(focus = input.focusAfterTab(focus, true)));
    EXPECT_EQ(panel, (std::vector<std::string>{"UNITlist", "UNITkavr", "Upan(0)", "Uopc(0)"}))
        << "Save Changes is disabled; of each option group only the selected member";
}

TEST_F(UserInputTest, OnlyAnItemPressedOrASelectionMovedIsAListClick) {
    int reads = 0;
    program.window.setVisible({"LISTU"}, true);
    for (const char* unit : {"a", "b", "c"})
        program.window.addItem({"ULISTER"}, unit);
    program.dispatcher.bind({"ULISTER"}, [&] { ++reads; });
    // A press with -1, and moves whose two indexes are equal, call nothing. Pressing item 1 twice
    // and moving from 1 to 2 each call the list's binding.
    input.pressItem(at("ULISTER"), -1);
    input.moveSelection(at("ULISTER"), -1, -1);
    input.moveSelection(at("ULISTER"), 1, 1);
    EXPECT_EQ(reads, 0);
    input.pressItem(at("ULISTER"), 1);
    input.pressItem(at("ULISTER"), 1);
    input.moveSelection(at("ULISTER"), 1, 2);
    EXPECT_EQ(reads, 3) << "a press on the selected item is a click too";
    EXPECT_EQ(program.window.selectedIndex({"ULISTER"}), 2);
}

TEST_F(UserInputTest, AnArrowInAnOptionGroupStopsAtItsEnds) {
    program.window.setVisible(controls::fullEditorPanel, true);
    int refreshes = 0;
    program.dispatcher.bindOptions(controls::Upan, [&](int) { ++refreshes; });
    // stepOption returns the new focus position, or -1 at a group end. A real step selects the
    // member and calls the group binding; the two refused steps and the direct selectOption add no
    // refresh.
    EXPECT_EQ(input.stepOption(at("Upan", 0), KeyMeaning::PreviousOption), -1);
    EXPECT_EQ(input.stepOption(at("Upan", 0), KeyMeaning::NextOption), at("Upan", 1));
    EXPECT_EQ(program.window.selectedMember(controls::Upan), 1);
    program.window.selectOption(controls::Upan, 13);
    EXPECT_EQ(input.stepOption(at("Upan", 13), KeyMeaning::NextOption), -1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(UserInputTest, TypingTickingAndTheNotesChangeOnlyTheirOwnValue) {
    // tick sets the value 1; selectNotes sets the selection to exactly the indexes given.
    input.type(at("UNAME"), "Lancer");
    input.tick(at("FRSTS"), true);
    input.selectNotes(at("UNOTES"), {2, 3});
    EXPECT_EQ(text("UNAME"), "Lancer");
    EXPECT_EQ(program.window.value({"FRSTS"}), 1);
    EXPECT_EQ(program.window.at({"UNOTES"}).selection, (std::set<int>{2, 3}));
    EXPECT_FALSE(failed());
}

TEST_F(UserInputTest, TheRedrawListNamesEveryControlFirstThenWhatChanged) {
    RedrawList redraw(program.window);
    // The first take lists every control. Later takes list only the controls changed since the
    // previous take, one entry per control however many changes it had, so COUNTER1's text and
    // GMLIST's item and selection make two entries.
    EXPECT_EQ(redraw.take().size(), program.window.controls().size());
    program.window.setText({"COUNTER1"}, "7");
    program.window.addItem({"GMLIST"}, "slot");
    program.window.selectItem({"GMLIST"}, 0);
    const std::vector<ControlChange> changes = redraw.take();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(nameAt(changes[0].position), "COUNTER1");
    EXPECT_FALSE(changes[0].itemsChanged);
    EXPECT_TRUE(changes[1].itemsChanged);
    // A selection alone still counts as a change, without itemsChanged. A second take with nothing
    // new is empty.
    program.window.selectItem({"GMLIST"}, -1);
    EXPECT_FALSE(redraw.take().at(0).itemsChanged) << "only the selection changed";
    EXPECT_TRUE(redraw.take().empty());
}

} // namespace
} // namespace kavrell::test
