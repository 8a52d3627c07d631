// SPDX-License-Identifier: GPL-3.0-or-later
// Save Changes, the editor's one long write (620 slots), stopped half way: by a full disk at
// many bytes, and by a kill of the editor's process at many bytes. The game executable ends with
// its old table or the new one, never half of each.
#include "platform/journaled_write.h"
#include "platform/rollback_journal.h"
#include "platform/write_faults.h"
#include "program_test.h"
#include "support/child_process.h"

#include <filesystem>
#include <iostream>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

bool says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lists split from a full table, then every list but the last given a different unit, so
// that the join rewrites nearly every slot.
class SaveChangesStopped : public ProgramTest {
  protected:
    SaveChangesStopped() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        old = readFile("game.exe");
        click(controls::fullEditorButton);
        click(controls::readFilesButton);
        for (int list = 1; list < kListCount; ++list)
            writeFile(std::to_string(list), listFile({unitSlot(300 + list % 90), T}));
        saveChanges();
        wanted = readFile("game.exe");
        writeFile("game.exe", old);
        reporter.notices.clear();
        reporter.answer = true; // each Save Changes finds the old table again: "Save anyway"
    }
    ~SaveChangesStopped() override { disarmWriteFault(); }

    void saveChanges() { click(controls::saveChangesButton); }
    // How many bytes a whole Save Changes writes, its journal's included.
    long long bytesOfAWholeSave() {
        armWriteFault(1LL << 40, WriteFault::DiskFull);
        saveChanges();
        const long long total = (1LL << 40) - bytesLeftBeforeWriteFault();
        disarmWriteFault();
        EXPECT_EQ(readFile("game.exe"), wanted);
        writeFile("game.exe", old);
        return total;
    }

    Bytes old;
    Bytes wanted;
};

TEST_F(SaveChangesStopped, AFullDiskLeavesTheOldTableAndTheMessageSaysSo) {
    ASSERT_NE(old, wanted);
    const long long total = bytesOfAWholeSave();
    ASSERT_GT(total, 2 * kSlotCount + 2 * 2 * kListCount) << "the old table, then the new lists";
    std::cout << "a full disk at every 37th of the " << total << " bytes of Save Changes\n";
    for (long long mark = 0; mark < total; mark += 37) {
        reporter.failures.clear();
        armWriteFault(mark, WriteFault::DiskFull);
        saveChanges();
        disarmWriteFault();
        EXPECT_EQ(readFile("game.exe"), old) << mark;
        EXPECT_FALSE(fs::exists("game.exe.journal")) << mark;
        EXPECT_EQ(program.channels.openCount(), 0u) << "the click's channels are closed";
        ASSERT_EQ(reporter.failures.size(), 1u) << mark;
        const std::string& message = reporter.failures[0];
        EXPECT_TRUE(says(message, "No space left on device")) << message;
        EXPECT_TRUE(says(message, "the game executable \"game.exe\"")) << message;
        EXPECT_TRUE(says(message, ": it is as it was.") ||
                    says(message, "The write was undone: the game executable"))
            << message;
    }
}

// The editor's process ends at once after `mark` bytes of Save Changes; a reader of the game
// executable is told and changes nothing, and the next writer finds the old table, and only a
// Save Changes that ran to its end the new one.
TEST_F(SaveChangesStopped, AKilledEditorLeavesTheOldTableOrTheNewOne) {
    const long long total = bytesOfAWholeSave();
    std::vector<long long> marks;
    for (int k = 0; k <= 40; ++k)
        marks.push_back(total * k / 40);
    int putBack = 0;
    for (const long long mark : marks) {
        writeFile("game.exe", old);
        ChildProcess child(programBesideTests(KAVRELL_WRITE_CHILD),
                           {std::to_string(mark), "save-changes", "game.exe", "."}, "child.out");
        const bool killed = child.wait().killed;
        EXPECT_EQ(killed, mark < total) << mark;
        std::vector<std::string> said;
        const Bytes left = readFile("game.exe");
        warnOfUnfinishedWrite("game.exe", "the game executable",
                              [&](const std::string& message) { said.push_back(message); });
        EXPECT_EQ(readFile("game.exe"), left) << mark << ": a reader changes nothing";
        EXPECT_EQ(said.empty(), !fs::exists("game.exe.journal")) << mark;
        said.clear();
        (void)lockForWriting("game.exe", "the game executable",
                             [&](const std::string& message) { said.push_back(message); });
        EXPECT_EQ(readFile("game.exe"), killed ? old : wanted) << mark;
        EXPECT_FALSE(fs::exists("game.exe.journal")) << mark;
        putBack += !said.empty() && says(said[0], "the file was put back");
    }
    EXPECT_GT(putBack, 10) << "many kills fell among the slots, after the journal";
}

} // namespace
} // namespace kavrell::test
