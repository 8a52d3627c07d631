// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under the controls and Save Changes' question, as each view's own reporter
// shows them: what a click wrote, the standing notice of separator mode, a line too long for
// its room, and the question that only the answer that goes on passes.
#include "contract_fixture.h"

#include "window/tab_chain.h"

#include <set>
#include <vector>

namespace kavrell::test {
namespace {

using namespace controls;

constexpr std::string_view kSeparatorNotice =
    "Separator mode: Save, Create and Replace act on unit 0";

bool holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class StatusLineContract : public ViewContract {
  protected:
    StatusLineContract() {
        writeFile("units.eqp", namedUnits(5));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        reporter.shownBy = &view->ownReporter();
    }
    ~StatusLineContract() override { reporter.shownBy = nullptr; }

    [[nodiscard]] std::vector<ScreenPlace> placesOfTheControls() const {
        std::vector<ScreenPlace> places;
        for (const Control& control : program.window.controls())
            places.push_back(view->place({control.row->name, control.row->index}));
        return places;
    }
};

TEST_F(StatusLineContract, SaysWhatTheClickWroteUnderTheControlsWithoutMovingThem) {
    const std::vector<ScreenPlace> before = placesOfTheControls();
    view->click(openfile);
    EXPECT_EQ(view->statusLineText(), "") << "opening a file writes nothing";
    retype(COUNTER1, "3");
    view->click(Readfile);
    view->click(SAVEUN);
    EXPECT_EQ(view->statusLineText(),
              "Saved unit 3 \"U3\" in units.eqp; kept the original as units.eqp.orig");
    EXPECT_EQ(placesOfTheControls(), before) << "the controls did not move";

    const ScreenPlace line = view->statusLinePlace();
    const ScreenPlace inside = view->windowInside();
    EXPECT_EQ(line.bottom, inside.bottom) << "at the foot of the window";
    EXPECT_GE(line.left, inside.left);
    EXPECT_LE(line.right, inside.right);
    for (const Control& control : program.window.controls())
        EXPECT_LE(view->place({control.row->name, control.row->index}).bottom, line.top)
            << control.row->name << " lies above the status line";
}

TEST_F(StatusLineContract, TheSeparatorNoticeStandsTakesNoFocusAndGoesWithATypedUnit) {
    view->click(openAllButton);
    view->click(separateButton);
    EXPECT_EQ(view->statusLineText(), kSeparatorNotice);
    std::set<std::string> controlNames;
    for (const Control& control : program.window.controls())
        controlNames.insert(shownName({control.row->name, control.row->index}));
    const TabChain chain(program.window);
    int stops = 0;
    for (int at = 0; at < static_cast<int>(program.window.controls().size()); ++at)
        stops += chain.takesFocus(at) ? 1 : 0;
    for (bool back : {false, true})
        for (int step = 0; step <= stops; ++step) {
            view->press(Key::Tab, back);
            ASSERT_EQ(controlNames.count(view->focusName()), 1u)
                << "step " << step << ": the focus is on " << view->focusName();
        }
    retype(COUNTER1, "3");
    EXPECT_EQ(view->statusLineText(), "") << "typing a unit number leaves separator mode";
}

// The separator notice leaves the line less room; a line longer than that room still shows
// whole when the pointer rests on it, and the notice stays beside it.
TEST_F(StatusLineContract, ALineTooLongForItsRoomShowsWholeUnderThePointer) {
    std::string longName(120, 'k');
    longName.append(".eqp");
    writeFile(longName, namedUnits(5));
    program.window.setText(filepath, longName);
    view->click(openAllButton);
    view->click(separateButton);
    view->click(SAVEUN);
    // Separator mode saves the boxes, which show unit 1, into unit 0.
    const std::string whole =
        "Saved unit 0 \"U1\" in " + longName + "; kept the original as " + longName + ".orig";
    EXPECT_TRUE(holds(view->statusLineText(), whole)) << view->statusLineText();
    EXPECT_TRUE(holds(view->statusLineText(), kSeparatorNotice)) << view->statusLineText();
    EXPECT_TRUE(holds(view->statusLineTip(), whole)) << view->statusLineTip();
}

// Save Changes after slot 5 of the game's table changed behind the full editor's back: Cancel
// is the default, and only the answer that goes on writes.
TEST_F(StatusLineContract, SaveChangesAsksAndOnlyTheAnswerThatGoesOnWrites) {
    view->click(fullEditorButton);
    view->click(readFilesButton);
    Bytes changed = readFile("game.exe");
    changed[tableSlotOffset(5)] = 77;
    writeFile("game.exe", changed);

    const struct {
        const char* name;
        Answer answer;
    } cancelling[] = {{"Enter", Answer::Enter},
                      {"Escape", Answer::Escape},
                      {"Space", Answer::Space},
                      {"a click on Cancel", Answer::Cancel}};
    for (const auto& each : cancelling) {
        const Asked asked = view->clickAnswering(saveChangesButton, each.answer);
        ASSERT_TRUE(asked.seen) << each.name << ": Save Changes asks";
        EXPECT_FALSE(asked.stayed) << each.name << " answers";
        EXPECT_TRUE(holds(asked.text, "1 slot of the purchase lists in game.exe has changed"))
            << asked.text;
        EXPECT_EQ(readFile("game.exe"), changed) << each.name << " writes nothing";
        EXPECT_EQ(view->statusLineText(), "Save Changes wrote nothing: game.exe keeps its table")
            << each.name;
    }

    const Asked goOn = view->clickAnswering(saveChangesButton, Answer::Proceed);
    ASSERT_TRUE(goOn.seen);
    EXPECT_FALSE(goOn.stayed) << "a click on the answer that goes on";
    EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1002)) << "the list file's slot";
    EXPECT_TRUE(holds(view->statusLineText(), "Save Changes wrote 168 lists into game.exe"))
        << view->statusLineText();
    EXPECT_EQ(reporter.questions.size(), std::size(cancelling) + 1);
    EXPECT_FALSE(failed());
}

} // namespace
} // namespace kavrell::test
