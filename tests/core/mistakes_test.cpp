// SPDX-License-Identifier: GPL-3.0-or-later
// Ordinary mistakes (a letter in a number box, an empty box, a mistyped path) end the click,
// not the program: the failure is reported, the files stay as they were, the channels open
// before the click stay open and no other, the buttons match the files, and after the user
// corrects the box or the path the same click works.
#include "program_test.h"

#include <filesystem>
#include <map>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// Clicks go through the dispatcher, the same path a user's click takes, so its failure handling is
// exercised.
void press(Program& p, ControlId button) {
    p.dispatcher.click(button);
}
// Lets rows name a button by its string without building a ControlId themselves.
void press(Program& p, std::string_view button) {
    press(p, ControlId{button});
}
// Boxes addressed by name alone use index -1; indexed boxes such as WART take the index given.
void type(Program& p, std::string_view box, std::string text, int index = -1) {
    p.window.setText({box, index}, std::move(text));
}
// Returns the window's text for the box, with the index defaulting as in type.
const std::string& textOf(Program& p, std::string_view box, int index = -1) {
    return p.window.text({box, index});
}
// Reads units.eqp afresh and returns the bytes from the start of unit to the start of unit + 1, so
// recordOf(1) is unit 1's record as it stands on disk.
Bytes recordOf(int unit) {
    const Bytes file = readFile("units.eqp");
    return Bytes(file.begin() + recordOffset(unit), file.begin() + recordOffset(unit + 1));
}

// Every file of the current folder and below, by name.
std::map<std::string, Bytes> filesHere() {
    // Keys use generic_string so the snapshot compares the same with either path separator;
    // folders are not listed, only regular files with their bytes.
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_regular_file())
            files[entry.path().generic_string()] = readFile(entry.path());
    return files;
}

void openUnits(Program& p) {
    // Opens whatever path the filepath box holds at the time of the click.
    press(p, "openfile");
}
void openBothAndListTheGame(Program& p) {
    // Equipment file first, then the game, then the list of its slots; the later cases expect 619
    // entries in GMLIST after this.
    press(p, "openfile");
    press(p, "Openkavr");
    press(p, controls::listUnitsInGameButton);
}

// A game executable that ends inside the purchase-list table, as if a copy stopped short.
void cutTheGameShort(Program&) {
    // 772000 is below 774176, the end of the purchase-list table named in kCutShort, so the file
    // ends inside the table.
    fs::resize_file("game.exe", 772000);
}
void restoreTheGame(Program&) {
    // Writes the full game again, undoing cutTheGameShort.
    writeFile("game.exe", gameWithLists(fullTableLists()));
}
constexpr const char* kCutShort =
    "it has 772000 bytes and ends before the end of the purchase-list table at byte 774176";

// A file that is not what its box claims: the game executable in the equipment file's box, an
// equipment file large enough to pass for the game in the game executable's.
void giveTheGameAsUnits(Program& p) {
    // withExecutableHeader gives the game the header kAProgram quotes, so Open File must reject it
    // by its first bytes whatever its name.
    writeFile("kavrell.exe", withExecutableHeader(gameWithLists(fullTableLists())));
    type(p, "filepath", "kavrell.exe");
}
void giveUnitsAsTheGame(Program& p) {
    // The numbers in kUnitsAsTheGame agree with a 2-byte count and 50-byte records: 2 + 16000 × 50
    // = 800002, so the count fits the size exactly, as the message says.
    writeFile("big.eqp", namedUnits(16000));
    type(p, "KAVREXE", "big.eqp");
}
constexpr const char* kAProgram =
    "is a program, not an equipment file: it begins with an executable's header (\"MZ\", and "
    "\"PE\" at byte 128).";
constexpr const char* kUnitsAsTheGame =
    "is an equipment file, not the game executable: its count of 16000 units fills its 800002 "
    "bytes exactly.";

// One row per mistake: the test runs reach, make and click, checks the failure, then runs correct
// and the same click again; function pointers let the rows be constant data.
struct Mistake {
    const char* name;
    void (*reach)(Program&);        // the state in which the user makes the mistake
    void (*make)(Program&);         // the mistake
    void (*click)(Program&);        // the click that fails on it
    const char* message;            // what the failure message says, in part
    bool writesNothing;             // whether the files must stay byte for byte as they were
    void (*afterFailure)(Program&); // what else holds right after the failure
    void (*correct)(Program&);      // the user's correction
    void (*afterRetry)(Program&);   // what holds after the same click again
};

// Lets googletest print a case by its name instead of the struct's raw bytes in test output.
void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.name;
}

// Each entry becomes one instance of the test below; entries that need nothing done pass a lambda
// with an empty body rather than null, since every pointer is called.
const Mistake kMistakes[] = {
    {.name = "a letter in a number box, then Save",
     .reach = openUnits,
     .make = [](Program& p) { type(p, "WART", "3x", 7); },
     .click = [](Program& p) { press(p, "SAVEUN"); },
     .message = "\"3x\" in Soft Attack is not a number",
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "WART", 7), "3x"); },
     .correct = [](Program& p) { type(p, "WART", "33", 7); },
     .afterRetry = [](Program&) { EXPECT_EQ(recordOf(1)[field::kSoftAttack], 33); }},
    {.name = "the Unit box left blank, then Replace",
     .reach = openUnits,
     .make = [](Program&) {},
     .click = [](Program& p) { press(p, "REPUN"); },
     .message = "\" \" in Unit (Replace) is not a number",
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "COUNTER1"), "1"); },
     .correct = [](Program& p) { type(p, "REPnr", "3"); },
     .afterRetry = [](Program&) { EXPECT_EQ(recordOf(3), recordOf(1)); }},
    {.name = "a box out of range, then Create",
     .reach = openUnits,
     .make = [](Program& p) { type(p, "AMnr", "999"); },
     .click = [](Program& p) { press(p, "CREATEUN"); },
     .message = "\"999\" in Animation",
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // Max Unit shows the count less one: 1200 units give 1199.
             EXPECT_EQ(textOf(p, "MAXUN"), "1199")
                 << "Max Unit is raised only by a Create that writes";
             EXPECT_EQ(textOf(p, "COUNTER1"), "1");
         },
     .correct = [](Program& p) { type(p, "AMnr", "7"); },
     .afterRetry =
         [](Program& p) {
             // The corrected Create appends one unit: 1201 units, so Max Unit is 1200.
             EXPECT_EQ(textOf(p, "MAXUN"), "1200");
             // recordOffset(1201) is where unit 1201 would start, that is the end of unit 1200.
             EXPECT_EQ(readFile("units.eqp").size(), static_cast<std::size_t>(recordOffset(1201)))
                 << "the unit is appended right after the last one";
             // The appended record carries the corrected Animation value.
             EXPECT_EQ(recordOf(1200)[field::kAnimation], 7);
         }},
    {.name = "a unit number that is no number, then Read",
     .reach = openUnits,
     .make = [](Program& p) { type(p, "COUNTER1", "x"); },
     .click = [](Program& p) { press(p, "Readfile"); },
     .message = "\"x\" in Unit Number is not a number",
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "UNAME"), "U1") << "no box cleared"; },
     .correct = [](Program& p) { type(p, "COUNTER1", "3"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "UNAME"), "U3"); }},
    {.name = "a damaged count, then Open File",
     .reach =
         [](Program&) {
             // Only the two count bytes are written, and the message quotes them in hex.
             writeFile("units.eqp", Bytes{0x00, 0x80});
         },
     .make = [](Program&) {},
     .click = [](Program& p) { press(p, "openfile"); },
     .message = "holds the bytes 00 80",
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_TRUE(p.window.enabled({"openfile"})); },
     .correct = [](Program&) { writeFile("units.eqp", namedUnits(3)); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "MAXUN"), "2"); }},
    {.name = "a name the game cannot hold, then Save",
     .reach = openUnits,
     .make = [](Program& p) { type(p, "UNAME", "Tiger \xE6\x97\xA5"); },
     .click = [](Program& p) { press(p, "SAVEUN"); },
     .message = "in Unit Name has a character the game's names cannot hold",
     .writesNothing = true,
     .afterFailure = [](Program&) {},
     .correct = [](Program& p) { type(p, "UNAME", "Tiger"); },
     .afterRetry = [](Program&) { EXPECT_EQ(recordOf(1)[5], 0); }},
    {.name = "a mistyped path, then Open File",
     .reach = [](Program&) {},
     .make = [](Program& p) { type(p, "filepath", "nofolder/units.eqp"); },
     .click = [](Program& p) { press(p, "openfile"); },
     .message = "Cannot open the equipment file \"nofolder/units.eqp\"",
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // Open File is still offered and Save is not, so nothing was left open by the failed
             // open.
             EXPECT_TRUE(p.window.enabled({"openfile"}));
             EXPECT_FALSE(p.window.enabled({"SAVEUN"}));
         },
     .correct = [](Program& p) { type(p, "filepath", "units.eqp"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "UNAME"), "U1"); }},
    {.name = "a unit number that is no number, then Open All",
     .reach = [](Program&) {},
     .make = [](Program& p) { type(p, "COUNTER1", "abc"); },
     .click = [](Program& p) { press(p, controls::openAllButton); },
     .message = "\"abc\" in Unit Number is not a number",
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // Open All opened the equipment file before failing on the unit number at Read; the
             // failure closes it again, and the game executable was never reached.
             EXPECT_TRUE(p.window.enabled({"openfile"})) << "the file Open All opened is closed";
             EXPECT_FALSE(p.window.enabled({"Readfile"}));
             EXPECT_EQ(textOf(p, "Openkavr"), "Open EXE file") << "Open All stopped at Read";
         },
     .correct = [](Program& p) { type(p, "COUNTER1", "2"); },
     .afterRetry =
         [](Program& p) {
             // The corrected Open All goes through every step: unit 2 read, the game open, all 619
             // slots listed.
             EXPECT_EQ(textOf(p, "UNAME"), "U2");
             // Close EXE file on the button means the game executable is now open.
             EXPECT_EQ(textOf(p, "Openkavr"), "Close EXE file");
             EXPECT_EQ(p.window.itemCount({"GMLIST"}), 619);
         }},
    {.name = "a mistyped file name, then Open File",
     .reach = [](Program&) {},
     .make = [](Program& p) { type(p, "filepath", "untis.eqp"); },
     .click = [](Program& p) { press(p, "openfile"); },
     .message = "Cannot open the equipment file \"untis.eqp\"",
     .writesNothing = true, // no empty file is made under the mistyped name
     .afterFailure =
         [](Program& p) {
             // An empty Max Unit shows that nothing was read from any file.
             EXPECT_TRUE(p.window.enabled({"openfile"}));
             EXPECT_EQ(textOf(p, "MAXUN"), "");
         },
     .correct = [](Program& p) { type(p, "filepath", "units.eqp"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "MAXUN"), "1199"); }},
    {.name = "a unit number that is no number, then Open File",
     .reach = [](Program&) {},
     .make = [](Program& p) { type(p, "COUNTER1", "abc"); },
     .click = [](Program& p) { press(p, "openfile"); },
     .message = "\"abc\" in Unit Number is not a number",
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // The unit number is checked during Open File, so the failure comes before anything
             // of the file is shown.
             EXPECT_TRUE(p.window.enabled({"openfile"}));
             EXPECT_EQ(textOf(p, "MAXUN"), "") << "nothing of the file is shown";
         },
     .correct = [](Program& p) { type(p, "COUNTER1", "2"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "MAXUN"), "1199"); }},
    {.name = "a unit number that is no number, then a slot write",
     .reach = openBothAndListTheGame,
     .make = [](Program& p) { type(p, "COUNTER1", "3x"); },
     .click = [](Program& p) { p.dispatcher.clickItem({"GMLIST"}, 4); },
     .message = "\"3x\" in Unit Number is not a number",
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // The list keeps its entries; entry 3 shows U2 and entry 4 still U1002, so no slot
             // changed.
             EXPECT_EQ(p.window.itemCount({"GMLIST"}), 619);
             EXPECT_EQ(p.window.items({"GMLIST"})[3], "U2");
             EXPECT_EQ(p.window.items({"GMLIST"})[4], "U1002") << "entry 4 still shows slot 5";
         },
     .correct = [](Program& p) { type(p, "COUNTER1", "12"); },
     .afterRetry =
         [](Program& p) {
             // Clicking entry 4 writes the unit named in Unit Number into table slot 5 of
             // game.exe, here unit 12, and the entry is relabelled U12.
             EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(12));
             EXPECT_EQ(p.window.items({"GMLIST"})[4], "U12");
         }},
    {.name = "a folder in the way of a list file, then Read Files",
     .reach = [](Program& p) { press(p, controls::fullEditorButton); },
     .make = [](Program&) { fs::create_directory("50"); },
     .click = [](Program& p) { press(p, controls::readFilesButton); },
     .message = "Cannot open list file 50 \"50\"",
     .writesNothing = false, // lists 1 to 49 are split before the failure
     .afterFailure =
         [](Program& p) {
             EXPECT_FALSE(p.window.enabled(controls::saveChangesButton))
                 << "no Save Changes from a split that stopped half-way";
         },
     .correct = [](Program&) { fs::remove("50"); },
     .afterRetry =
         [](Program& p) {
             // With the folder removed, the retried Read Files gets through list 50 and turns Save
             // Changes on.
             EXPECT_TRUE(p.window.enabled(controls::saveChangesButton));
             // List file 50 must hold exactly what listFile builds from those three values.
             EXPECT_EQ(readFile("50"), listFile({unitSlot(50), unitSlot(1050), T}));
         }},
    {.name = "the game executable as the equipment file, then Open File",
     .reach = [](Program&) {},
     .make = giveTheGameAsUnits,
     .click = [](Program& p) { press(p, "openfile"); },
     .message = kAProgram,
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // The refusal leaves no equipment file open: Open File is offered again.
             EXPECT_TRUE(p.window.enabled({"openfile"}));
             EXPECT_FALSE(p.window.enabled({"SAVEUN"})) << "no Save can write into the game";
         },
     .correct = [](Program& p) { type(p, "filepath", "units.eqp"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "UNAME"), "U1"); }},
    {.name = "an equipment file shorter than its count, then Open File",
     .reach =
         [](Program&) {
             // namedUnits(3) is 152 bytes, 2 + 3 × 50; dropping the last byte leaves the 151 the
             // message reports.
             Bytes units = namedUnits(3);
             units.pop_back();
             writeFile("units.eqp", units);
         },
     .make = [](Program&) {},
     .click = [](Program& p) { press(p, "openfile"); },
     .message = "is damaged: its count says 3 units, which need 152 bytes, but it has 151.",
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "MAXUN"), ""); },
     .correct = [](Program&) { writeFile("units.eqp", namedUnits(3)); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "MAXUN"), "2"); }},
    {.name = "an equipment file as the game executable, then Open EXE file",
     .reach = [](Program&) {},
     .make = giveUnitsAsTheGame,
     .click = [](Program& p) { press(p, "Openkavr"); },
     .message = kUnitsAsTheGame,
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Open EXE file"); },
     .correct = [](Program& p) { type(p, "KAVREXE", "game.exe"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Close EXE file"); }},
    {.name = "the game executable as the equipment file, then Read Files",
     .reach = [](Program& p) { press(p, controls::fullEditorButton); },
     .make = giveTheGameAsUnits,
     .click = [](Program& p) { press(p, controls::readFilesButton); },
     .message = kAProgram,
     .writesNothing = true,
     .afterFailure =
         [](Program& p) { EXPECT_FALSE(p.window.enabled(controls::saveChangesButton)); },
     .correct = [](Program& p) { type(p, "filepath", "units.eqp"); },
     .afterRetry = [](Program&) { EXPECT_TRUE(fs::exists("169")); }},
    {.name = "an equipment file as the game executable, then Read Files",
     .reach = [](Program& p) { press(p, controls::fullEditorButton); },
     .make = giveUnitsAsTheGame,
     .click = [](Program& p) { press(p, controls::readFilesButton); },
     .message = kUnitsAsTheGame,
     .writesNothing = true,
     .afterFailure =
         [](Program& p) { EXPECT_FALSE(p.window.enabled(controls::saveChangesButton)); },
     .correct = [](Program& p) { type(p, "KAVREXE", "game.exe"); },
     .afterRetry = [](Program&) { EXPECT_TRUE(fs::exists("169")); }},
    {.name = "a game executable cut short, then Open EXE file",
     .reach = [](Program&) {},
     .make = cutTheGameShort,
     .click = [](Program& p) { press(p, "Openkavr"); },
     .message = kCutShort,
     .writesNothing = true,
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Open EXE file"); },
     .correct = restoreTheGame,
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Close EXE file"); }},
    {.name = "a mistyped game path, then Open EXE file",
     .reach = [](Program&) {},
     .make = [](Program& p) { type(p, "KAVREXE", "gmae.exe"); },
     .click = [](Program& p) { press(p, "Openkavr"); },
     .message = "Cannot open the game executable \"gmae.exe\"",
     .writesNothing = true, // no empty file is made under the mistyped name
     .afterFailure = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Open EXE file"); },
     .correct = [](Program& p) { type(p, "KAVREXE", "game.exe"); },
     .afterRetry = [](Program& p) { EXPECT_EQ(textOf(p, "Openkavr"), "Close EXE file"); }},
    {.name = "a game executable cut short, then Open All",
     .reach = [](Program&) {},
     .make = cutTheGameShort,
     .click = [](Program& p) { press(p, controls::openAllButton); },
     .message = kCutShort,
     .writesNothing = true,
     .afterFailure =
         [](Program& p) {
             // Open All opened the equipment file before meeting the short game; closing it again
             // keeps the channels as they were.
             EXPECT_TRUE(p.window.enabled({"openfile"})) << "the file Open All opened is closed";
             EXPECT_EQ(p.window.itemCount({"GMLIST"}), 0) << "no slot listed from a short file";
         },
     .correct = restoreTheGame,
     .afterRetry = [](Program& p) { EXPECT_EQ(p.window.itemCount({"GMLIST"}), 619); }},
    {.name = "a game executable cut short, then Read Files",
     .reach = [](Program& p) { press(p, controls::fullEditorButton); },
     .make = cutTheGameShort,
     .click = [](Program& p) { press(p, controls::readFilesButton); },
     .message = kCutShort,
     .writesNothing = true,
     .afterFailure =
         [](Program& p) { EXPECT_FALSE(p.window.enabled(controls::saveChangesButton)); },
     .correct = restoreTheGame,
     .afterRetry = [](Program&) { EXPECT_TRUE(fs::exists("169")); }},
    {.name = "a game executable cut short while open, then a slot write",
     .reach = openBothAndListTheGame,
     .make = cutTheGameShort,
     .click = [](Program& p) { p.dispatcher.clickItem({"GMLIST"}, 4); },
     .message = kCutShort,
     .writesNothing = true, // the file does not grow outside the table
     .afterFailure = [](Program& p) { EXPECT_EQ(p.window.itemCount({"GMLIST"}), 619); },
     .correct = restoreTheGame,
     .afterRetry = [](Program&) { EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1)); }},
    {.name = "a game executable cut short after Read Files, then Save Changes",
     .reach =
         [](Program& p) {
             // Read Files runs before the cut, so Save Changes is on and the cut game is met only
             // when saving.
             press(p, controls::fullEditorButton);
             press(p, controls::readFilesButton);
         },
     .make = cutTheGameShort,
     .click = [](Program& p) { press(p, controls::saveChangesButton); },
     .message = kCutShort,
     .writesNothing = true,
     .afterFailure = [](Program&) {},
     .correct = restoreTheGame,
     .afterRetry = [](Program&) { EXPECT_FALSE(fs::exists("169")); }},
};

// ProgramTest supplies program, reporter, exitStatus and failed(); the parameter interface
// supplies one Mistake per instance.
class Mistakes : public ProgramTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(Mistakes, EndTheClickAndTheCorrectedClickWorks) {
    // The Mistake row for this instance, named in test output through PrintTo.
    const Mistake& mistake = GetParam();
    // Every case starts from 1200 units and the full game; reach steps may overwrite them, as the
    // damaged-count case does.
    writeFile("units.eqp", namedUnits(1200));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    mistake.reach(program);
    // A failure while reaching the state would be counted below as the mistake's own, so the test
    // stops here.
    ASSERT_FALSE(failed());
    mistake.make(program);
    // Snapshots are taken after make, so files and channels the mistake itself creates, such as
    // kavrell.exe or big.eqp, are part of the baseline and only the click's effects are compared.
    const std::map<std::string, Bytes> files = filesHere();
    const std::map<int, std::string> channels = program.channels.openFiles();

    mistake.click(program);
    // Exactly one failure: the click reports the mistake once and reports nothing besides.
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find(mistake.message), std::string::npos)
        << reporter.failures[0];
    // The click ends neither the dispatcher loop nor the program: exitStatus is still -1.
    EXPECT_FALSE(program.dispatcher.ended());
    EXPECT_EQ(exitStatus, -1);
    // The same channels are open as before the click: none it opened remain and none open before
    // were closed.
    EXPECT_EQ(program.channels.openFiles(), channels);
    if (mistake.writesNothing) {
        // Compares every regular file's bytes below the current folder against the snapshot.
        EXPECT_TRUE(filesHere() == files) << "a file changed";
    }
    mistake.afterFailure(program);

    // The correction changes only a box or a file; the click that follows is the same one that
    // failed.
    mistake.correct(program);
    mistake.click(program);
    // The retry must add no failure: the count stays at the one from the first click, and the last
    // message is printed if it grew.
    EXPECT_EQ(reporter.failures.size(), 1u) << reporter.failures.back();
    mistake.afterRetry(program);
}

// ValuesIn makes one instance per row of kMistakes, under the Core prefix.
INSTANTIATE_TEST_SUITE_P(Core, Mistakes, ::testing::ValuesIn(kMistakes));

} // namespace
} // namespace kavrell::test
