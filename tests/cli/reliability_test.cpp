// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data's writes, stopped and raced: a maximal import killed at many points (after the
// k-th byte, and at random moments by a real kill), a full disk at every byte, two imports at
// once. Each leaves the file old or new, byte for byte.
#include "cli/commands.h"
#include "error_of.h"
#include "gamedata/csv.h"
#include "gamedata/unit_import.h"
#include "platform/rollback_journal.h"
#include "platform/write_faults.h"
#include "platform/writer_lock.h"
#include "support/child_process.h"
#include "support/game_files.h"
#include "support/temp_folder.h"
#include "support/trials.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;
using data::errorOf;

// A CSV that changes every unit of a full equipment file: its name, Soft Attack and Cost.
std::string csvChangingAllUnits(char mark, int value) {
    std::string csv = "Unit,Name,Soft Attack,Cost\n";
    for (int unit = 0; unit < kMaxCount; ++unit)
        csv += std::to_string(unit) + "," + mark + std::to_string(unit) + "," +
               std::to_string(value) + "," + std::to_string(12 * (value + unit % 7)) + "\n";
    return csv;
}

bool says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How many kills and races each test makes. Each one starts a program anew (seconds under Wine,
// and slow under the sanitizers), so every test run makes about a third of them, spread over
// the same range; KAVRELL_FULL_TRIALS set in the environment makes them all (the README's
// figures come from such runs).
int trials(int full) {
    return fullTrials() ? full : (full + 2) / 3;
}

const int kJournalMarks = trials(22);
const int kRecordMarks = trials(23);
const int kRandomKills = trials(40);
const int kRacingPairs = trials(20);

const fs::path& dataProgram() {
    static const fs::path program = programBesideTests(KAVRELL_DATA_BESIDE_TESTS);
    return program;
}

// Two imports that each change all 32767 units of a full equipment file (1.6 MB).
class MaximalImport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        old_ = new Bytes(namedUnits(kMaxCount));
        for (int k = 0; k < 2; ++k) {
            csv_[k] = new std::string(csvChangingAllUnits(k == 0 ? 'W' : 'X', 2 + k));
            data::CsvInput csv(*csv_[k], "mod.csv");
            wanted_[k] = new Bytes(data::importUnits(csv, *old_, "the equipment file").value());
        }
    }
    static void TearDownTestSuite() {
        delete old_;
        for (int k = 0; k < 2; ++k) {
            delete csv_[k];
            delete wanted_[k];
        }
    }
    MaximalImport() {
        writeFile("units.eqp", *old_);
        writeFile("a.csv", Bytes(csv_[0]->begin(), csv_[0]->end()));
        writeFile("b.csv", Bytes(csv_[1]->begin(), csv_[1]->end()));
    }
    ~MaximalImport() override { disarmWriteFault(); }

    // The next commands, as a player would run them, and what they said on their standard
    // error: a check, which only reads, changes nothing and tells of a write cut short by its
    // exit status too; then a writer (the tests' own, which writes nothing of its own), which
    // puts such a write back.
    static std::string nextCommands() {
        const Bytes left = readFile("units.eqp");
        ChildProcess check(dataProgram(), {"check", "--equipment", "units.eqp"}, "check.out");
        const int status = check.wait().status;
        const std::string checkSaid = readText("check.out");
        EXPECT_EQ(readFile("units.eqp"), left) << "check reads only";
        EXPECT_EQ(status, says(checkSaid, "warning: ") ? 1 : 0) << checkSaid;
        ChildProcess writer(programBesideTests(KAVRELL_WRITE_CHILD),
                            {"1000000000000", "apply", "units.eqp", "units.eqp"}, "writer.out");
        EXPECT_EQ(writer.wait().status, 0) << readText("writer.out");
        return checkSaid + readText("writer.out");
    }

    static const Bytes& old() { return *old_; }
    static const Bytes& wanted(int k) { return *wanted_[k]; }

    TempFolder folder;

  private:
    static inline Bytes* old_ = nullptr;
    static inline Bytes* wanted_[2] = {};
    static inline std::string* csv_[2] = {};
};

// kavrell-data's own import, in a child that ends at once after `mark` bytes.
ChildProcess::Ending importInChild(long long mark, std::string* said) {
    ChildProcess child(programBesideTests(KAVRELL_WRITE_CHILD),
                       {std::to_string(mark), "import-units", "a.csv", "units.eqp"}, "child.out");
    const ChildProcess::Ending ending = child.wait();
    *said = readText("child.out");
    return ending;
}

// Marks all over the write: in the journal (its old bytes), in the records, at the last byte.
TEST_F(MaximalImport, KilledAfterTheKthByteTheNextCommandFindsTheFileOldOrNew) {
    std::string said;
    ASSERT_FALSE(importInChild(1LL << 40, &said).killed) << said;
    ASSERT_EQ(readFile("units.eqp"), wanted(0)) << said;
    const long long total = std::stoll(said.substr(said.find("wrote ") + 6));
    // Killed before the last byte, the journal is whole: its size is where the records begin.
    writeFile("units.eqp", old());
    ASSERT_TRUE(importInChild(total - 1, &said).killed) << said;
    const auto journal = static_cast<long long>(fs::file_size(journalOf("units.eqp")));
    ASSERT_LT(journal, total);
    (void)nextCommands();

    std::vector<long long> marks;
    for (int k = 0; k < kJournalMarks; ++k)
        marks.push_back(journal * k / kJournalMarks);
    for (int k = 0; k < kRecordMarks; ++k)
        marks.push_back(journal + (total - 1 - journal) * k / (kRecordMarks - 1));
    int putBack = 0;
    int neverBegun = 0;
    for (const long long mark : marks) {
        writeFile("units.eqp", old());
        ASSERT_TRUE(importInChild(mark, &said).killed) << mark << ": " << said;
        const bool journalLeft = fs::exists(journalOf("units.eqp"));
        const std::string warning = nextCommands();
        EXPECT_EQ(readFile("units.eqp"), old()) << "killed after byte " << mark;
        EXPECT_FALSE(fs::exists(journalOf("units.eqp")));
        EXPECT_EQ(journalLeft, says(warning, "warning: A write into the equipment file"))
            << warning;
        putBack += says(warning, "the file was put back as it was before that write");
        neverBegun += !journalLeft && !says(warning, "A write into");
    }
    EXPECT_EQ(putBack, kRecordMarks) << "every kill in the records was put back";
    EXPECT_EQ(neverBegun, kJournalMarks) << "every kill in the journal left the file untouched";
    std::cout << marks.size() << " kills after the k-th byte of " << total << " (" << journal
              << " of them the journal's): " << putBack << " files put back, " << neverBegun
              << " never touched, 0 half written\n";
}

// Real kills at random moments of the real program: before, during or after its write.
TEST_F(MaximalImport, KilledAtRandomMomentsTheNextCommandFindsTheFileOldOrNew) {
    const auto start = std::chrono::steady_clock::now();
    {
        ChildProcess import(dataProgram(), {"import-units", "--no-originals", "a.csv", "units.eqp"},
                            "import.out");
        ASSERT_EQ(import.wait().status, 0) << readText("import.out");
    }
    const auto whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(readFile("units.eqp"), wanted(0));

    std::mt19937 random(21);
    int oldFiles = 0, putBack = 0, newFiles = 0;
    const int kills = kRandomKills;
    for (int k = 0; k < kills; ++k) {
        writeFile("units.eqp", old());
        ChildProcess import(dataProgram(), {"import-units", "--no-originals", "a.csv", "units.eqp"},
                            "import.out");
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(
            whole * std::uniform_real_distribution<>(0.1, 1.1)(random)));
        import.kill();
        import.wait();
        const std::string warning = nextCommands();
        const Bytes now = readFile("units.eqp");
        ASSERT_TRUE(now == old() || now == wanted(0))
            << "kill " << k << " left the file half written";
        newFiles += now == wanted(0);
        putBack += says(warning, "the file was put back");
        oldFiles += now == old();
    }
    std::cout << kills << " kills of a 32767-unit import (" << whole / std::chrono::milliseconds(1)
              << " ms each): " << oldFiles << " files old (" << putBack << " of them put back from "
              << "the journal), " << newFiles << " new, 0 half written\n";
}

// Two imports started together, many times: one is applied, the other refused (or, started after
// the first ended, applied after it); never a file of both.
TEST_F(MaximalImport, TwoImportsAtOnceNeverMix) {
    int refused = 0;
    const int rounds = kRacingPairs;
    for (int round = 0; round < rounds; ++round) {
        writeFile("units.eqp", old());
        ChildProcess a(dataProgram(), {"import-units", "--no-originals", "a.csv", "units.eqp"},
                       "a.out");
        ChildProcess b(dataProgram(), {"import-units", "--no-originals", "b.csv", "units.eqp"},
                       "b.out");
        const int status[2] = {a.wait().status, b.wait().status};
        const Bytes now = readFile("units.eqp");
        ASSERT_TRUE(now == wanted(0) || now == wanted(1)) << "round " << round << ": mixed";
        for (int k = 0; k < 2; ++k) {
            if (status[k] == 0)
                continue;
            ++refused;
            EXPECT_EQ(status[k], 2);
            EXPECT_TRUE(
                says(readText(k == 0 ? "a.out" : "b.out"), "another program is writing it"));
            EXPECT_EQ(now, wanted(1 - k)) << "the other import is the one applied";
        }
        EXPECT_LT(status[0] + status[1], 4) << "one import was applied";
    }
    std::cout << rounds << " pairs of imports at once: " << refused << " refused, "
              << rounds - refused << " applied one after the other, 0 mixed\n";
}

// Runs `write` with the disk full at each of its bytes in turn, `file` holding `old` before
// each run, until a run reaches its end. Each failed run leaves the file as it was and says so.
// Returns how many runs failed: the bytes of the write.
int fullDiskAtEveryByte(const char* file, const Bytes& old, const std::function<void()>& write) {
    int failures = 0;
    for (long long mark = 0;; ++mark) {
        if (mark == 10000) {
            ADD_FAILURE() << "the write never ends";
            return failures;
        }
        writeFile(file, old);
        armWriteFault(mark, WriteFault::DiskFull);
        const std::string message = errorOf(write);
        disarmWriteFault();
        if (message == "no error")
            return failures;
        ++failures;
        EXPECT_EQ(readFile(file), old) << mark;
        EXPECT_TRUE(says(message, "No space left on device")) << message;
        EXPECT_TRUE(says(message, "it is as it was") || says(message, "The write was undone"))
            << message;
    }
}

// The full disk of the trial: a unit appended (the count raised) and one changed, the
// disk full at every byte of the write. The file stays as it was, and the message says so.
TEST(FullDisk, AtEveryByteOfAnImportTheFileStaysAsItWasAndTheMessageSaysSo) {
    const TempFolder folder;
    const Bytes old = namedUnits(5);
    const std::string csv = "Unit,Name,Move\n2,Changed,3\n5,New,4\n";
    writeFile("mod.csv", Bytes(csv.begin(), csv.end()));
    const int failures = fullDiskAtEveryByte("units.eqp", old, [] {
        (void)data::importUnitsCommand(
            {.csv = "mod.csv", .equipment = "units.eqp", .keepOriginals = false});
    });
    EXPECT_GT(failures, 100);
    std::cout << "a full disk at each of the " << failures
              << " bytes of an import that appends a unit: the file as it was each time\n";
    const Bytes now = readFile("units.eqp");
    EXPECT_EQ(now.size(), old.size() + kRecordSize);
    EXPECT_EQ(now[0], 6) << "the count raised, with the record that it counts";
}

// A merge into OURS writes as the imports do: a disk full at any byte of it leaves OURS as it
// was, and a second writer at work on OURS means nothing is written.
TEST(MergeIntoOurs, AFullDiskOrASecondWriterLeavesOursAsItWas) {
    const TempFolder folder;
    const Bytes rifles = unitRecord("Rifles", {{field::kMove, 3}});
    writeFile("base.eqp", equipmentFile(2, {unitRecord("Tank"), rifles}));
    const Bytes ours = equipmentFile(2, {unitRecord("Tank", {{field::kSoftAttack, 9}}), rifles});
    writeFile("theirs.eqp",
              equipmentFile(2, {unitRecord("Tank"), unitRecord("Rifles", {{field::kMove, 5}})}));
    const data::MergeOptions options{.equipment =
                                         data::FileTriple{"base.eqp", "ours.eqp", "theirs.eqp"},
                                     .keepOriginals = false};
    const auto merge = [&] { (void)data::mergeCommand(options); };
    EXPECT_GT(fullDiskAtEveryByte("ours.eqp", ours, merge), 10) << "the journal, then the byte";
    EXPECT_NE(readFile("ours.eqp"), ours) << "the merge ran to its end";

    writeFile("ours.eqp", ours);
    const std::optional<WriterLock> other = WriterLock::tryTake("ours.eqp", "OURS");
    ASSERT_TRUE(other);
    EXPECT_TRUE(says(errorOf(merge), "another program is writing it now"));
    EXPECT_EQ(readFile("ours.eqp"), ours);
}

// What each command that only reads gives: its exit status and what it said.
struct Ran {
    int status;
    std::string said;
};
Ran runData(const std::vector<std::string>& arguments) {
    ChildProcess command(dataProgram(), arguments, "command.out");
    const int status = command.wait().status;
    return {status, readText("command.out")};
}

// Every reading command and every dry run, given files with a journal of a write cut short
// beside each: each says so, names the commands that put the file back, reads the file as it
// is, and changes no byte of it or of its journal. `check` tells it by its exit status.
TEST(ReadingCommands, ReadAFileWithAJournalAsItIsAndChangeNothing) {
    const TempFolder folder;
    const Bytes units = namedUnits(4);
    Bytes unitsLeft = units;
    unitsLeft[2 + 5] ^= 0xFF; // a byte of the first unit's record
    const Bytes game = gameWithLists(fullTableLists());
    Bytes gameLeft = game;
    gameLeft[100] ^= 0xFF;
    writeFile("units.eqp", unitsLeft);
    writeFile("base.eqp", units);
    writeFile("game.exe", gameLeft);
    writeFile("mod.csv",
              Bytes{'U', 'n', 'i', 't', ',', 'N', 'a', 'm', 'e', '\n', '1', ',', 'A', '\n'});
    const Bytes unitsJournal = encodeJournal(journalOfWrite(units, unitsLeft, {{2, 50}}));
    const Bytes gameJournal = encodeJournal(journalOfWrite(game, gameLeft, {{100, 1}}));
    writeFile("units.eqp.journal", unitsJournal);
    writeFile("game.exe.journal", gameJournal);
    const struct {
        std::vector<std::string> arguments;
        int status;
    } commands[] = {
        {{"units", "units.eqp"}, 0},
        {{"lists", "game.exe", "--equipment", "units.eqp"}, 0},
        {{"check", "--equipment", "units.eqp"}, 1},
        {{"check", "--exe", "game.exe"}, 1},
        {{"diff", "--equipment", "base.eqp", "units.eqp"}, 1}, // they differ
        {{"picture", "game.exe", "-o", "table.svg"}, 0},
        {{"import-units", "--dry-run", "mod.csv", "units.eqp"}, 0},
        {{"merge", "--dry-run", "--equipment", "base.eqp", "units.eqp", "base.eqp"}, 0},
    };
    for (const auto& command : commands) {
        const Ran ran = runData(command.arguments);
        SCOPED_TRACE(command.arguments[0] + " " + command.arguments[1] + ": " + ran.said);
        EXPECT_EQ(readFile("units.eqp"), unitsLeft) << "no byte changed";
        EXPECT_EQ(readFile("game.exe"), gameLeft) << "no byte changed";
        EXPECT_EQ(readFile("units.eqp.journal"), unitsJournal);
        EXPECT_EQ(readFile("game.exe.journal"), gameJournal);
        EXPECT_TRUE(says(ran.said, "warning: A write into the "));
        EXPECT_TRUE(says(ran.said, "was cut short: the "));
        EXPECT_TRUE(says(ran.said, " may be half written; \""));
        EXPECT_TRUE(says(ran.said, "It is read as it is"));
        EXPECT_TRUE(says(ran.said, "The next writing command of kavrell-data on the file"));
        EXPECT_EQ(ran.status, command.status);
    }
}

#ifndef _WIN32
// Every command given a pipe (FIFO) for a game file refuses it at once with the same words:
// none waits for a writer that never comes.
TEST(EveryCommand, RefusesAPipeAtOnceWithTheSameWords) {
    const TempFolder folder;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    writeFile("units.eqp", namedUnits(4));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    writeFile("mod.csv",
              Bytes{'U', 'n', 'i', 't', ',', 'N', 'a', 'm', 'e', '\n', '1', ',', 'A', '\n'});
    const std::vector<std::vector<std::string>> commands = {
        {"units", "pipe"},
        {"lists", "pipe"},
        {"check", "--equipment", "pipe"},
        {"check", "--exe", "pipe"},
        {"diff", "--equipment", "units.eqp", "pipe"},
        {"picture", "pipe", "-o", "table.svg"},
        {"import-units", "mod.csv", "pipe"},
        {"import-units", "--dry-run", "mod.csv", "pipe"},
        {"import-units", "pipe", "units.eqp"},
        {"import-lists", "mod.csv", "pipe"},
        {"merge", "--equipment", "units.eqp", "pipe", "units.eqp"},
    };
    for (const auto& arguments : commands) {
        const Ran ran = runData(arguments);
        EXPECT_EQ(readFile("units.eqp"), namedUnits(4));
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        EXPECT_TRUE(says(ran.said, "\"pipe\"")) << ran.said;
        EXPECT_TRUE(says(ran.said, ": it is a pipe (FIFO), not a file.")) << ran.said;
        EXPECT_EQ(ran.status, 2) << ran.said;
    }
}
#endif

} // namespace
} // namespace kavrell::test
