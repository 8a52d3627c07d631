// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keep_original.h"
#include "platform/rollback_journal.h"
#include "platform/writer_lock.h"
#include "program_test.h"
#include "window/controls.h"

#include <filesystem>
#include <functional>
#include <tuple>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

void click(Program& program, ControlId button) {
    program.dispatcher.click(button);
}

// One of the writes into a game file: what leads up to it, the write, and the file it changes.
struct GameWrite {
    const char* name;
    const char* file;
    void (*prepare)(Program&);
    void (*write)(Program&);
};

void PrintTo(const GameWrite& write, std::ostream* out) {
    *out << write.name;
}

const GameWrite kWrites[] = {
    {"Save", "units.eqp",
     [](Program& p) {
         click(p, controls::openfile);
         p.window.setText({"UNAME"}, "Renamed");
     },
     [](Program& p) { click(p, controls::SAVEUN); }},
    {"Create", "units.eqp", [](Program& p) { click(p, controls::openfile); },
     [](Program& p) { click(p, controls::CREATEUN); }},
    {"Replace", "units.eqp",
     [](Program& p) {
         click(p, controls::openfile);
         p.window.setText({"REPnr"}, "2");
     },
     [](Program& p) { click(p, controls::REPUN); }},
    {"SlotWrite", "game.exe",
     [](Program& p) {
         for (ControlId button :
              {controls::openfile, controls::Openkavr, controls::listUnitsInGameButton})
             click(p, button);
         p.window.setText({"COUNTER1"}, "300");
     },
     [](Program& p) { p.dispatcher.clickItem({"GMLIST"}, 5); }},
    {"SaveChanges", "game.exe",
     [](Program& p) {
         click(p, controls::fullEditorButton);
         click(p, controls::readFilesButton);
         writeFile("1", listFile({unitSlot(12), T}));
     },
     [](Program& p) { click(p, controls::saveChangesButton); }},
};

// Every control's values, to see that a write that was refused changed nothing in the window.
auto windowState(const WindowModel& window) {
    std::vector<std::tuple<std::string, bool, bool, int, std::vector<std::string>>> state;
    for (const Control& control : window.controls())
        state.emplace_back(control.text, control.enabled, control.visible, control.value,
                           control.items);
    return state;
}

// The copies in the current folder.
std::vector<std::string> copies() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().extension() == ".orig")
            names.push_back(entry.path().filename().string());
    return names;
}

class OriginalCopies : public ProgramTest, public ::testing::WithParamInterface<GameWrite> {
  protected:
    explicit OriginalCopies(const ProgramSettings& settings = {}) : ProgramTest(settings) {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        GetParam().prepare(program);
    }
    [[nodiscard]] Bytes file() const { return readFile(GetParam().file); }
    [[nodiscard]] std::string copy() const { return std::string(GetParam().file) + ".orig"; }
    void write() { GetParam().write(program); }
};

TEST_P(OriginalCopies, TheFirstWriteKeepsTheFileAsItWasOnce) {
    const Bytes before = file();
    write();
    ASSERT_NE(file(), before) << "the write changes the file";
    EXPECT_EQ(readFile(copy()), before);
    write();
    EXPECT_EQ(readFile(copy()), before) << "a later write leaves the copy alone";
    EXPECT_EQ(copies(), std::vector<std::string>{copy()}) << "no other file is copied";
    EXPECT_FALSE(failed());
    EXPECT_TRUE(reporter.notices.empty());
}

// A folder under the copy's temporary name stops the copy, for root too.
TEST_P(OriginalCopies, AFileThatCannotBeCopiedIsNotWrittenAndTheEditorGoesOn) {
    const fs::path blocker = copy() + ".tmp";
    fs::create_directory(blocker);
    const Bytes before = file();
    const auto shown = windowState(window());
    write();
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(windowState(window()) == shown) << "the window is left as it was";
    ASSERT_EQ(reporter.notices.size(), 1u);
    EXPECT_NE(reporter.notices[0].find(copy() + ".tmp\" is in the way"), std::string::npos)
        << reporter.notices[0];
    EXPECT_FALSE(failed());
    EXPECT_FALSE(program.dispatcher.ended());

    fs::remove(blocker);
    write();
    EXPECT_NE(file(), before) << "once the way is free, the same click writes";
    EXPECT_EQ(readFile(copy()), before);
}

class NoOriginalCopies : public OriginalCopies {
  protected:
    NoOriginalCopies()
        : OriginalCopies(ProgramSettings{.listFolder = {}, .keepOriginals = false}) {}
};

TEST_P(NoOriginalCopies, NoCopyIsMade) {
    const Bytes before = file();
    write();
    EXPECT_NE(file(), before);
    EXPECT_TRUE(copies().empty());
}

// Another writer holds the file (kavrell-data, a second editor): the click writes nothing, says
// so, and writes once the other is done.
TEST_P(OriginalCopies, AnotherWriterAtWorkMeansTheClickWritesNothingAndSaysSo) {
    const Bytes before = file();
    const auto shown = windowState(window());
    {
        const std::optional<WriterLock> other = WriterLock::tryTake(GetParam().file, "the file");
        ASSERT_TRUE(other);
        write();
        EXPECT_EQ(file(), before);
        EXPECT_TRUE(windowState(window()) == shown) << "the window is left as it was";
        ASSERT_EQ(reporter.notices.size(), 1u);
        EXPECT_NE(reporter.notices[0].find(": another program is writing it now"),
                  std::string::npos)
            << reporter.notices[0];
        EXPECT_EQ(reporter.statusLine(), reporter.notices[0]) << "and the status line";
        EXPECT_FALSE(failed());
    }
    write();
    EXPECT_NE(file(), before) << "once the other writer is done, the same click writes";
}

// A write into the file was cut short (the editor or kavrell-data was killed): the click puts
// the file back first, says so, keeps the original as it was before that write, then writes.
TEST_P(OriginalCopies, AWriteCutShortIsPutBackBeforeTheClickWrites) {
    const Bytes before = file();
    const auto last = static_cast<long long>(before.size()) - 1; // no click writes there
    Bytes halfWritten = before;
    halfWritten.back() ^= 0xFF;
    halfWritten.push_back(1);
    writeFile(GetParam().file, halfWritten);
    writeFile(journalOf(GetParam().file),
              encodeJournal(journalOfWrite(before, halfWritten, {{last, 2}})));
    write();
    EXPECT_FALSE(fs::exists(journalOf(GetParam().file)));
    EXPECT_EQ(file().at(static_cast<std::size_t>(last)), before.back());
    EXPECT_NE(file(), before) << "the click wrote";
    EXPECT_EQ(readFile(copy()), before) << "the original is the file put back";
    ASSERT_EQ(reporter.notices.size(), 1u);
    EXPECT_NE(reporter.notices[0].find("was cut short; the file was put back as it was before "
                                       "that write"),
              std::string::npos)
        << reporter.notices[0];
    EXPECT_FALSE(failed());
}

// Open File finds a journal of a write cut short before it fills the boxes: the file is put
// back first, so that the boxes show the unit as it was, never half-written values; a damaged
// journal stops the click and leaves the boxes and the file alone.
class OpenFileWithAJournal : public ProgramTest {};

TEST_F(OpenFileWithAJournal, PutsTheFileBackBeforeTheBoxesShowIt) {
    const Bytes before = equipmentFile(2, {unitRecord("Zero"), unitRecord("Lancer")});
    Bytes halfWritten = before;
    const auto name = static_cast<std::size_t>(recordOffset(1));
    halfWritten[name] = 'X'; // the first letter of the name, a write cut short there
    const Bytes journal = encodeJournal(journalOfWrite(
        before, equipmentFile(2, {unitRecord("Zero"), unitRecord("XYZ")}), {{recordOffset(1), 3}}));
    writeFile("units.eqp", halfWritten);
    writeFile("units.eqp.journal", journal);
    click("openfile");
    EXPECT_EQ(text("UNAME"), "Lancer");
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_FALSE(fs::exists("units.eqp.journal"));
    ASSERT_EQ(reporter.notices.size(), 1u);
    EXPECT_NE(reporter.notices[0].find("was cut short; the file was put back"), std::string::npos)
        << reporter.notices[0];

    click("Closefile");
    Bytes damaged = journal;
    damaged.back() ^= 1;
    writeFile("units.eqp", halfWritten);
    writeFile("units.eqp.journal", damaged);
    type("UNAME", "");
    click("openfile");
    EXPECT_TRUE(failed());
    EXPECT_EQ(text("UNAME"), "") << "no half-written name shown";
    EXPECT_EQ(readFile("units.eqp"), halfWritten);
    EXPECT_EQ(readFile("units.eqp.journal"), damaged);
}

// Open EXE file and Read Files do the same for the game executable, so that neither "Game's
// Unit List" nor the list files ever show a table half written.
TEST_F(OpenFileWithAJournal, TheGameExecutableIsPutBackBeforeItIsListedOrSplit) {
    const Bytes before = gameWithSlots({unitSlot(1), T});
    Bytes after = before;
    const auto slot = static_cast<std::size_t>(tableSlotOffset(1));
    after[slot] = 7;
    after[slot + 1] = 1;
    Bytes halfWritten = before;
    halfWritten[slot] = 7; // cut short between the slot's two bytes
    const Bytes journal = encodeJournal(journalOfWrite(before, after, {{tableSlotOffset(1), 2}}));
    writeFile("units.eqp", equipmentFile(2, {unitRecord("Zero"), unitRecord("Lancer")}));
    type("KAVREXE", "game.exe");
    struct Opening {
        const char* name;
        std::function<void()> clicks;
    };
    const Opening openings[] = {
        {"Open EXE file", [this] { click(controls::Openkavr.name); }},
        {"Read Files",
         [this] {
             click(controls::Openkavr.name); // closes it again
             click(controls::fullEditorButton.name);
             click(controls::readFilesButton.name);
         }},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        writeFile("game.exe", halfWritten);
        writeFile("game.exe.journal", journal);
        reporter.notices.clear();
        opening.clicks();
        ASSERT_FALSE(failed()) << reporter.failures.back();
        EXPECT_EQ(readFile("game.exe"), before);
        EXPECT_FALSE(fs::exists("game.exe.journal"));
        ASSERT_FALSE(reporter.notices.empty());
        EXPECT_NE(reporter.notices[0].find("was cut short; the file was put back"),
                  std::string::npos)
            << reporter.notices[0];
    }
}

std::string writeName(const ::testing::TestParamInfo<GameWrite>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, OriginalCopies, ::testing::ValuesIn(kWrites), writeName);
INSTANTIATE_TEST_SUITE_P(EveryWrite, NoOriginalCopies, ::testing::ValuesIn(kWrites), writeName);

} // namespace
} // namespace kavrell::test
