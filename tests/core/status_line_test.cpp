// SPDX-License-Identifier: GPL-3.0-or-later
// After every click that writes, or that a rule refuses, the status line says what happened in
// the player's terms; separator mode has a standing notice beside it.
#include "program_test.h"

#include <filesystem>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// A click on a button by its ControlId; the string_view overload below wraps the name in a
// ControlId.
void press(Program& p, ControlId button) {
    p.dispatcher.click(button);
}
void press(Program& p, std::string_view button) {
    press(p, ControlId{button});
}
void pick(Program& p, std::string_view list, int row) {
    p.dispatcher.clickItem({list}, row);
}
void type(Program& p, std::string_view box, std::string text) {
    p.window.setText({box}, std::move(text));
}
void openBothAndListTheGame(Program& p) {
    press(p, "openfile");
    press(p, "Openkavr");
    press(p, controls::listUnitsInGameButton);
}
void splitAndShowGermanTanks(Program& p) {
    press(p, controls::fullEditorButton);
    press(p, controls::readFilesButton);
    // The two option clicks choose the list the expected lines call Germany / Tank, list file 50.
    p.dispatcher.clickOption(controls::Upan, 4);
    p.dispatcher.clickOption(controls::Uopc, 1);
}

// One checked click: reach brings the program to the state before it, act makes the single click,
// and line is the status line expected after it.
struct Said {
    const char* click;
    void (*reach)(Program&);
    void (*act)(Program&);
    const char* line;
};

// Lets gtest name a failing case by its click text instead of printing the struct's bytes.
void PrintTo(const Said& said, std::ostream* out) {
    *out << said.click;
}

// The drive: units U0 to U399 in units.eqp; game.exe whose list k holds the units k and
// k + 1000, so list 1 (Norway / Infantry) fills slots 1 to 3 and the 168 lists slots 1 to 504.
const Said kSaid[] = {
    {"Save", [](Program& p) { press(p, "openfile"); }, [](Program& p) { press(p, "SAVEUN"); },
     "Saved unit 1 \"U1\" in units.eqp"},
    {"Create", [](Program& p) { press(p, "openfile"); }, [](Program& p) { press(p, "CREATEUN"); },
     "Created unit 400 \"U1\" in units.eqp"},
    {"Replace",
     [](Program& p) {
         // COUNTER1 names the unit copied (7) and REPnr the unit written over (30).
         press(p, "openfile");
         type(p, "COUNTER1", "7");
         type(p, "REPnr", "30");
     },
     [](Program& p) { press(p, "REPUN"); }, "Copied unit 7 over unit 30 in units.eqp"},
    {"a slot write over a unit",
     [](Program& p) {
         openBothAndListTheGame(p);
         // GMLIST row 0 is slot 1, which holds unit 1, the first unit of list 1.
         type(p, "COUNTER1", "12");
     },
     [](Program& p) { pick(p, "GMLIST", 0); },
     "Slot 1 now holds unit 12 (it held unit 1 of Norway / Infantry)"},
    {"a slot write over a list end",
     [](Program& p) {
         // Row 2 is slot 3: list 1 fills slots 1 to 3 (unit 1, unit 1001, its end), so writing a
         // unit there leaves 167 ends.
         openBothAndListTheGame(p);
         type(p, "COUNTER1", "12");
     },
     [](Program& p) { pick(p, "GMLIST", 2); },
     "Slot 3 now holds unit 12 (it held the end of Norway / Infantry): the table has 167 list "
     "ends; the game needs 168"},
    {"a slot write in separator mode",
     [](Program& p) {
         openBothAndListTheGame(p);
         // Separator mode writes a list end; row 39 is slot 40, the first slot of list 14 (slots 3
         // × 14 − 2 to 3 × 14), which held unit 14, and the ends grow to 169.
         press(p, controls::separateButton);
     },
     [](Program& p) { pick(p, "GMLIST", 39); },
     "Slot 40 now holds a list end, in separator mode (it held unit 14 of England / Tank): the "
     "table has 169 list ends; the game reads the first 168"},
    {"a slot write after the lists",
     [](Program& p) {
         openBothAndListTheGame(p);
         // Row 599 is slot 600, past the 504 slots the 168 lists fill, where unit 0 stood.
         type(p, "COUNTER1", "5");
     },
     [](Program& p) { pick(p, "GMLIST", 599); },
     "Slot 600 now holds unit 5 (it held unit 0 after the 168 lists)"},
    {"Read Files", [](Program& p) { press(p, controls::fullEditorButton); },
     [](Program& p) { press(p, controls::readFilesButton); },
     "Read Files split the table of game.exe into list files 1 to 169 in the current folder"},
    {"removing a unit", splitAndShowGermanTanks, [](Program& p) { pick(p, "UNITkavr", 0); },
     "Removed unit 50 \"U50\" from Germany / Tank (list file 50); Empty Slots 1"},
    {"adding a unit",
     [](Program& p) {
         splitAndShowGermanTanks(p);
         // Removing first frees the one empty slot that the addition of unit 7 (row 6) then fills.
         pick(p, "UNITkavr", 0);
     },
     [](Program& p) { pick(p, "UNITlist", 6); },
     "Added unit 7 \"U7\" to Germany / Tank (list file 50); Empty Slots 0"},
    {"adding a unit without an empty slot", splitAndShowGermanTanks,
     [](Program& p) { pick(p, "UNITlist", 6); }, "No empty slot left: remove a unit first"},
    {"Save Changes",
     [](Program& p) {
         press(p, controls::fullEditorButton);
         // 168 lists of three slots each fill 504 slots, which leaves 620 − 504 = 116 free.
         press(p, controls::readFilesButton);
     },
     [](Program& p) { press(p, controls::saveChangesButton); },
     "Save Changes wrote 168 lists into game.exe; 116 slots are free after the last list"},
    {"Save Changes with a list without end",
     [](Program& p) {
         press(p, controls::fullEditorButton);
         press(p, controls::readFilesButton);
         // Overwrites list file 77 with two units and no end, so Save Changes refuses and writes
         // nothing.
         writeFile("77", listFile({unitSlot(1), unitSlot(2)}));
     },
     [](Program& p) { press(p, controls::saveChangesButton); },
     "List file \"77\" has no end within its first 200 slots: nothing was saved."},
};

class StatusLines : public ProgramTest, public ::testing::WithParamInterface<Said> {
  protected:
    // keepOriginals is false, so no expected line carries the "kept the original" clause that
    // NamesTheOriginalWhenItIsKept checks.
    StatusLines() : ProgramTest(ProgramSettings{.listFolder = {}, .keepOriginals = false}) {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

// The setup clicks must not fail; the checked click must add exactly one status entry, and the
// latest line must be the expected text.
TEST_P(StatusLines, SayWhatTheClickDid) {
    GetParam().reach(program);
    ASSERT_FALSE(failed()) << reporter.failures[0];
    const std::size_t before = reporter.statuses.size();
    GetParam().act(program);
    EXPECT_FALSE(failed()) << reporter.failures[0];
    ASSERT_EQ(reporter.statuses.size(), before + 1) << "one line per click";
    EXPECT_EQ(reporter.statusLine(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(EveryWritingClick, StatusLines, ::testing::ValuesIn(kSaid));

class StatusLineTest : public ProgramTest {
  protected:
    StatusLineTest() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

// Only the first save names a kept original; the second save's line has no such clause.
TEST_F(StatusLineTest, NamesTheOriginalWhenItIsKept) {
    click("openfile");
    click("SAVEUN");
    EXPECT_EQ(reporter.statusLine(),
              "Saved unit 1 \"U1\" in units.eqp; kept the original as units.eqp.orig");
    click("SAVEUN");
    EXPECT_EQ(reporter.statusLine(), "Saved unit 1 \"U1\" in units.eqp");
}

// A unit number of "abc" makes Save fail, and the failure empties the line that nextun had left
// standing.
TEST_F(StatusLineTest, IsClearedByAClickThatFailsAndKeptByOneThatWritesNothing) {
    click("openfile");
    click("SAVEUN");
    click("nextun");
    EXPECT_NE(reporter.statusLine(), "") << "a click that writes nothing leaves the line";
    type("WART", "abc", 7);
    click("SAVEUN");
    EXPECT_EQ(reporter.statusLine(), "") << "no line of an earlier click beside a failure";
}

// The notice stands while separator mode is on or the unit number typed is 0, and goes when either
// ends.
TEST_F(StatusLineTest, StandsASeparatorModeNoticeWhileTheUnitNumberIs0) {
    const std::string notice = "Separator mode: Save, Create and Replace act on unit 0";
    openBothAndListTheGame(program);
    EXPECT_EQ(reporter.standing, "");
    click(controls::separateButton);
    EXPECT_EQ(reporter.standing, notice);
    click(controls::separateButton);
    EXPECT_EQ(reporter.standing, "");
    program.dispatcher.type({"COUNTER1"}, "0");
    EXPECT_EQ(reporter.standing, notice) << "typing 0 is separator mode too";
    program.dispatcher.type({"COUNTER1"}, "4");
    EXPECT_EQ(reporter.standing, "");
}

} // namespace
} // namespace kavrell::test
