// SPDX-License-Identifier: GPL-3.0-or-later
// The window at start, and the unit editor's boxes driven by clicks and typing.
#include "contract_fixture.h"

namespace kavrell::test {
namespace {

using namespace controls;

using WindowContract = ViewContract;

// At start the file buttons and the list-mode buttons are usable, every button that needs an open
// file is disabled, the unit lists and the full editor's panel are hidden, and the boxes hold
// their start texts and limits.
TEST_F(WindowContract, StartsWithEveryControlInItsStartState) {
    EXPECT_EQ(view->windowTitle(), "Velkari's Kavrell I Editor");
    for (ControlId usable : {openfile, fullEditorButton, Openkavr, openAllButton, toggleButton})
        EXPECT_TRUE(view->enabled(usable) && view->shown(usable)) << usable;
    for (ControlId disabled : {Readfile, SAVEUN, CREATEUN, Closefile, nextun, prevun, REPUN,
                               listEquipmentUnitsButton, listUnitsInGameButton})
        EXPECT_FALSE(view->enabled(disabled)) << disabled;
    for (ControlId hidden : {LISTU, GMULIST, fullEditorPanel})
        EXPECT_FALSE(view->shown(hidden)) << hidden;
    EXPECT_EQ(view->shownText(COUNTER1), "1");
    EXPECT_EQ(view->shownText(openfile), "Open File");
    EXPECT_EQ(view->shownText(KAVREXE), "game.exe");
    EXPECT_TRUE(view->rightAligned(filepath));
    EXPECT_TRUE(view->rightAligned(KAVREXE));
    EXPECT_EQ(view->maxLength(UNAME), 20);
    EXPECT_TRUE(view->readOnly(WART(14)));
    EXPECT_TRUE(view->checked(MAXCHK));
    EXPECT_EQ(view->itemCount(UNOTES), 29);
}

TEST_F(WindowContract, AClickOnOpenFileShowsTheUnitInTheBoxes) {
    // The file holds three records and COUNTER1 starts at "1", so Open File shows the record with
    // index 1, "Lancer", not the first one.
    writeFile("units.eqp",
              equipmentFile(3, {unitRecord("Zero"), unitRecord("Lancer", {{field::kCost, 25}}),
                                unitRecord("Two")}));
    view->click(openfile);
    EXPECT_EQ(view->shownText(UNAME), "Lancer");
    EXPECT_EQ(view->shownText(WART(0)), "300");
    EXPECT_FALSE(view->enabled(openfile));
    // nextun steps COUNTER1 from 1 to 2, and the boxes follow it to record "Two".
    view->click(nextun);
    EXPECT_EQ(view->shownText(COUNTER1), "2");
    EXPECT_EQ(view->shownText(UNAME), "Two");
}

TEST_F(WindowContract, TypingGoesIntoTheFocusedBoxAndReachesTheModel) {
    // End puts the caret after the start text "1", so typing 7 gives "17" in the window's model,
    // not only on screen.
    view->focus(COUNTER1);
    view->press(Key::End);
    view->type("7");
    EXPECT_EQ(text("COUNTER1"), "17");
}

TEST_F(WindowContract, TickingACheckBoxOnlyChangesItsValue) {
    // The click sets the box's value from 0 to 1 in the model and reports no failure.
    view->click(FRSTS);
    EXPECT_EQ(program.window.value(FRSTS), 1);
    EXPECT_TRUE(view->checked(FRSTS));
    EXPECT_FALSE(failed());
}

TEST_F(WindowContract, AFailureIsReportedAndTheUserCorrectsTheBoxAndGoesOn) {
    writeFile("units.eqp", namedUnits(5));
    // "abc" is no unit number, so Open File fails once, quotes the typed text and closes the file
    // again.
    retype(COUNTER1, "abc");
    view->click(openfile);
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("\"abc\""), std::string::npos);
    EXPECT_EQ(exitStatus, -1);
    EXPECT_TRUE(view->enabled(openfile)) << "the file is closed again";
    EXPECT_FALSE(view->enabled(SAVEUN));
    EXPECT_EQ(view->shownText(COUNTER1), "abc") << "what the user typed stays";
    // Once the box is corrected, the same click opens the file with no new failure.
    retype(COUNTER1, "3");
    view->click(openfile);
    EXPECT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(view->shownText(UNAME), "U3");
    EXPECT_FALSE(view->enabled(openfile));
}

} // namespace
} // namespace kavrell::test
