// SPDX-License-Identifier: GPL-3.0-or-later
// Two files written as one change (a merge into both OURS files): a kill, a full disk or a
// leftover journal leaves both old or both new, never one of each.
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/rollback_journal.h"
#include "platform/write_faults.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/trials.h"
#include "write_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <variant>

namespace kavrell {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::messageOf;
using test::pattern;
using test::readFile;
using test::says;
using test::TempFolder;
using test::writeFile;

const std::string kWhatF = "the file \"f\"";
const std::string kWhatG = "the file \"g\"";

Bytes changed(Bytes bytes, std::initializer_list<std::size_t> at, std::size_t appended) {
    for (std::size_t offset : at)
        bytes[offset] ^= 0xFF;
    const Bytes tail = pattern(appended, 5);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// f grows and changes in three places; g changes in two and shrinks.
const Bytes kOldF = pattern(200, 1);
const Bytes kNewF = changed(kOldF, {3, 4, 90, 199}, 30);
const Bytes kOldG = pattern(300, 2);
const Bytes kNewG = [] {
    Bytes bytes = changed(kOldG, {10, 250}, 0);
    bytes.resize(280);
    return bytes;
}();

class PairedWrite : public ::testing::Test {
  protected:
    PairedWrite() { writeOld(); }
    ~PairedWrite() override { disarmWriteFault(); }

    static void writeOld() {
        writeFile("f", kOldF);
        writeFile("g", kOldG);
    }
    void applyBoth(const Bytes& wantedF, const Bytes& wantedG) {
        const WriterLock lockF = lockForWriting("f", kWhatF, record());
        const WriterLock lockG = lockForWriting("g", kWhatG, record());
        const Bytes asReadF = readFile("f");
        const Bytes asReadG = readFile("g");
        (void)applyChangedBytesTogether({lockF, kWhatF, asReadF, wantedF},
                                        {lockG, kWhatG, asReadG, wantedG});
    }
    std::function<void(const std::string&)> record() {
        return [this](const std::string& message) { reports.push_back(message); };
    }
    static bool anyJournalLeft() {
        for (const char* name : {"f.journal", "g.journal", "f.journal.new", "g.journal.new"})
            if (fs::exists(name))
                return true;
        return false;
    }
    static bool bothOld() { return readFile("f") == kOldF && readFile("g") == kOldG; }
    static bool bothNew() { return readFile("f") == kNewF && readFile("g") == kNewG; }

    TempFolder folder;
    std::vector<std::string> reports;
};

TEST_F(PairedWrite, WritesBothFilesAndLeavesNoJournal) {
    applyBoth(kNewF, kNewG);
    EXPECT_TRUE(bothNew());
    EXPECT_FALSE(anyJournalLeft());
    EXPECT_TRUE(reports.empty());
}

TEST(RollbackJournal, ReadsBackAPartnerAndRefusesOneOutOfBounds) {
    JournalContents journal = journalOfWrite(kOldF, kNewF, {{3, 2}, {90, 1}, {199, 31}});
    journal.partner =
        JournalPartner{0x1234'5678'9abc'def0ULL, fileChecksum(journal, kNewF), "../exe/g"};
    const Bytes bytes = encodeJournal(journal);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "KVJRNL05");
    const auto decoded = decodeJournal(bytes);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
    EXPECT_EQ(std::get<JournalContents>(decoded), journal);
    EXPECT_TRUE(holdsWhatTheWriteMade(journal, kNewF));
    EXPECT_FALSE(holdsWhatTheWriteMade(journal, kOldF));
    journal.partner->path = std::string(kLongestPartnerPath + 1, 'x');
    EXPECT_TRUE(std::holds_alternative<JournalDamage>(decodeJournal(encodeJournal(journal))));
    journal.partner->path.clear();
    EXPECT_TRUE(std::holds_alternative<JournalDamage>(decodeJournal(encodeJournal(journal))));
    journal.partner.reset();
    const Bytes alone = encodeJournal(journal);
    EXPECT_EQ(std::string(alone.begin(), alone.begin() + 8), "KVJRNL04") << "alone";
    EXPECT_FALSE(holdsWhatTheWriteMade(journal, kNewF)) << "only a partnered journal knows";
}

// A pair's journal left by the version before the update: read as it was written, the new
// file known by its checksum of that version.
TEST(RollbackJournal, ReadsAPartnerOfTheVersionBefore) {
    const std::vector<ByteRange> places = {{3, 2}, {90, 1}, {199, 31}};
    const JournalPartner partner{0x0fed'cba9'8765'4321ULL, checksumOf(kNewF), "g"};
    const Bytes bytes = test::journalOfTheVersionBefore(kOldF, kNewF, places, partner);
    const auto decoded = decodeJournal(bytes);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
    const auto& journal = std::get<JournalContents>(decoded);
    EXPECT_EQ(journal.format, JournalFormat::BlockChecksums);
    EXPECT_EQ(journal.partner, partner);
    EXPECT_EQ(encodeJournal(journal), bytes);
    EXPECT_TRUE(holdsWhatTheWriteMade(journal, kNewF));
    EXPECT_FALSE(holdsWhatTheWriteMade(journal, kOldF));
    EXPECT_EQ(rolledBack(journal, kNewF), kOldF);
}

// A full disk at every byte of the pair's write (every fifth in the suite, every one with
// KAVRELL_FULL_TRIALS: each flushes both files and both journals): both files as they were,
// and no journal.
TEST_F(PairedWrite, AFullDiskAtEveryByteLeavesBothFilesAsTheyWere) {
    const long long step = test::markStep(5);
    long long mark = 0;
    for (;; mark += step) {
        ASSERT_LT(mark, 10000) << "the write never ends";
        writeOld();
        armWriteFault(mark, WriteFault::DiskFull);
        const std::string message = messageOf([&] { applyBoth(kNewF, kNewG); });
        disarmWriteFault();
        if (message.empty())
            break;
        EXPECT_TRUE(bothOld()) << mark << ": " << message;
        EXPECT_FALSE(anyJournalLeft()) << mark;
        EXPECT_TRUE(says(message, "No space left on device")) << message;
    }
    EXPECT_TRUE(bothNew());
    EXPECT_GT(mark, 100);
}

ChildProcess::Ending writeBothInChild(long long mark) {
    ChildProcess child(test::programBesideTests(KAVRELL_WRITE_CHILD),
                       {std::to_string(mark), "apply-together", "f", "wanted-f", "g", "wanted-g"},
                       "child.out");
    return child.wait();
}

// The two journals of one write, taken from a write stopped once both stood (they are the same
// wherever it stops after that); both files are then as they were.
struct PairJournals {
    Bytes f;
    Bytes g;
};
PairJournals journalsOfAPair() {
    writeFile("wanted-f", kNewF);
    writeFile("wanted-g", kNewG);
    for (long long mark = 0;; mark += 25) {
        EXPECT_LT(mark, 100000) << "both journals never stood";
        if (mark >= 100000)
            return {};
        writeFile("f", kOldF);
        writeFile("g", kOldG);
        if (!writeBothInChild(mark).killed)
            continue;
        if (fs::exists("g.journal")) {
            PairJournals journals{readFile("f.journal"), readFile("g.journal")};
            fs::remove("f.journal");
            fs::remove("g.journal");
            writeFile("f", kOldF);
            writeFile("g", kOldG);
            return journals;
        }
    }
}

// A kill at (a sample of, or with KAVRELL_FULL_TRIALS every) byte of the pair's write: a
// reader of either file changes nothing, and the next writer of either file alone, the one
// written second too, finds both old; only a write that ran to its end leaves both new.
TEST_F(PairedWrite, AKillAnywhereLeavesBothOldForTheNextWriterOfEither) {
    writeFile("wanted-f", kNewF);
    writeFile("wanted-g", kNewG);
    const long long step = test::markStep(5);
    int killed = 0;
    for (long long mark = 0;; mark += step) {
        ASSERT_LT(mark, 100000) << "the write never ends";
        writeOld();
        if (!writeBothInChild(mark).killed)
            break;
        ++killed;
        const Bytes leftF = readFile("f");
        const Bytes leftG = readFile("g");
        reports.clear();
        warnOfUnfinishedWrite("f", kWhatF, record());
        warnOfUnfinishedWrite("g", kWhatG, record());
        EXPECT_EQ(readFile("f"), leftF) << mark << ": a reader writes nothing";
        EXPECT_EQ(readFile("g"), leftG) << mark << ": a reader writes nothing";
        if (leftF != kOldF || leftG != kOldG) {
            EXPECT_FALSE(reports.empty()) << mark << ": a reader says the files are half written";
        }
        const bool settleByG = (mark / step) % 2 == 0;
        reports.clear();
        (void)lockForWriting(settleByG ? "g" : "f", settleByG ? kWhatG : kWhatF, record());
        EXPECT_TRUE(bothOld() || bothNew()) << mark << " settled by " << (settleByG ? "g" : "f");
        EXPECT_TRUE(bothOld() || leftF == kNewF)
            << mark << ": both new only once the first file was whole";
        (void)lockForWriting("f", kWhatF, record());
        (void)lockForWriting("g", kWhatG, record());
        EXPECT_FALSE(anyJournalLeft()) << mark;
    }
    EXPECT_TRUE(bothNew());
    EXPECT_FALSE(anyJournalLeft());
    EXPECT_GT(killed, 50) << "the journals and both files' bytes were all killed at";
    std::cout << "killed at " << killed << " moments of a write into two files: each time both "
              << "old or both new\n";
}

// The moments between the two files' steps, made by hand: which journals stand, what each
// file holds, and what the next writer of the second file leaves.
TEST_F(PairedWrite, EachLeftoverBetweenTheStepsIsSettledByEitherFile) {
    const PairJournals journals = journalsOfAPair();
    const Bytes& journalF = journals.f;
    const Bytes& journalG = journals.g;
    const struct {
        const char* name;
        bool fJournal;
        bool gJournal;
        const Bytes& f;
        const Bytes& g;
        bool endsNew;
    } cases[] = {
        {"only f's journal, before g's was named", true, false, kOldF, kOldG, false},
        {"both journals, f written", true, true, kNewF, kOldG, false},
        {"both journals, both written", true, true, kNewF, kNewG, false},
        {"g's journal removed, f's left", true, false, kNewF, kNewG, true},
    };
    for (const auto& at : cases) {
        for (const char* settler : {"f", "g"}) {
            SCOPED_TRACE(std::string(at.name) + ", settled by " + settler);
            writeFile("f", at.f);
            writeFile("g", at.g);
            fs::remove("f.journal");
            fs::remove("g.journal");
            if (at.fJournal)
                writeFile("f.journal", journalF);
            if (at.gJournal)
                writeFile("g.journal", journalG);
            (void)lockForWriting(settler, "the file", [](auto&) {});
            (void)lockForWriting("f", kWhatF, [](auto&) {});
            (void)lockForWriting("g", kWhatG, [](auto&) {});
            EXPECT_TRUE(at.endsNew ? bothNew() : bothOld());
            EXPECT_FALSE(anyJournalLeft());
        }
    }
}

// Each journal is still tied to its own file: a partner replaced since (a restore from .orig)
// keeps its journal as stale and is left alone, while the other file is put back; a damaged
// partner journal stops both, and is kept.
TEST_F(PairedWrite, AStaleOrDamagedPartnerJournalIsNeverApplied) {
    const PairJournals journals = journalsOfAPair();
    const Bytes& journalF = journals.f;
    const Bytes& journalG = journals.g;
    // Stopped while the second file was written: the first is whole.
    writeFile("f", kNewF);
    writeFile("f.journal", journalF);
    writeFile("g.journal", journalG);

    const Bytes replaced = pattern(300, 9);
    writeFile("g", replaced);
    reports.clear();
    (void)lockForWriting("f", kWhatF, record());
    EXPECT_EQ(readFile("f"), kOldF) << "f's journal matches f: put back";
    EXPECT_EQ(readFile("g"), replaced) << "g's journal does not match g: left alone";
    EXPECT_TRUE(fs::exists("g.journal.stale"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(says(reports[0], "written together with the file")) << reports[0];
    EXPECT_TRUE(says(reports[0], "does not match the file as it is now")) << reports[0];
    EXPECT_FALSE(anyJournalLeft());

    Bytes damaged = journalG;
    damaged[damaged.size() / 2] ^= 0x10;
    writeFile("f", kNewF);
    writeFile("g", kOldG);
    writeFile("f.journal", journalF);
    writeFile("g.journal", damaged);
    for (const char* settler : {"f", "g"}) {
        const std::string message =
            messageOf([&] { (void)lockForWriting(settler, "the file", [](auto&) {}); });
        EXPECT_TRUE(says(message, "cannot be used")) << settler << ": " << message;
        EXPECT_TRUE(says(message, "Nothing was written")) << message;
        EXPECT_EQ(readFile("f"), kNewF) << settler;
        EXPECT_EQ(readFile("f.journal"), journalF) << settler;
        EXPECT_EQ(readFile("g.journal"), damaged) << settler;
    }
}

} // namespace
} // namespace kavrell
