// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that leave a file old or new: the journal's own format, the writer's lock, and a write
// stopped at every byte by a full disk, a broken disk and a kill.
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/rollback_journal.h"
#include "platform/write_faults.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/trials.h"
#include "write_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <variant>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

const std::string kWhat = "the file \"f\"";

// 200 bytes, and the same with three runs changed and 30 bytes appended.
const Bytes kOld = pattern(200, 1);
Bytes changedOld() {
    Bytes wanted = kOld;
    for (std::size_t at : {3u, 4u, 5u, 90u, 199u})
        wanted[at] ^= 0xFF;
    const Bytes tail = pattern(30, 5);
    wanted.insert(wanted.end(), tail.begin(), tail.end());
    return wanted;
}
const Bytes kNew = changedOld();

class JournaledWrite : public ::testing::Test {
  protected:
    JournaledWrite() { writeFile("f", kOld); }
    ~JournaledWrite() override { disarmWriteFault(); }

    // As kavrell-data writes: lock, read, write.
    std::size_t apply(const Bytes& wanted) {
        const WriterLock lock = lockForWriting(
            "f", kWhat, [this](const std::string& message) { reports.push_back(message); });
        return applyChangedBytes(lock, kWhat, readFile("f"), wanted);
    }
    void readAsAReaderDoes() {
        warnOfUnfinishedWrite("f", kWhat,
                              [this](const std::string& message) { reports.push_back(message); });
    }
    static bool journalLeft() { return fs::exists(journalOf("f")); }

    TempFolder folder;
    std::vector<std::string> reports;
};

TEST(RollbackJournal, ReadsBackWhatItWroteAndNothingOfAJournalCutShortOrDamaged) {
    const JournalContents journal = journalOfWrite(kOld, kNew, {{3, 3}, {90, 1}, {199, 31}});
    const Bytes bytes = encodeJournal(journal);
    const auto decoded = decodeJournal(bytes);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
    EXPECT_EQ(std::get<JournalContents>(decoded), journal);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_TRUE(
            std::holds_alternative<JournalDamage>(decodeJournal(ByteSpan(bytes).first(length))))
            << length;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        Bytes damaged = bytes;
        damaged[at] ^= 0x10;
        EXPECT_TRUE(std::holds_alternative<JournalDamage>(decodeJournal(damaged))) << at;
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "KVJRNL04");
}

// A journal left by the version before the update is read as it was written, and acted on.
TEST(RollbackJournal, ReadsAJournalOfTheVersionBefore) {
    const std::vector<ByteRange> places = {{3, 3}, {90, 1}, {199, 31}};
    const Bytes bytes = test::journalOfTheVersionBefore(kOld, kNew, places);
    const auto decoded = decodeJournal(bytes);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
    const auto& journal = std::get<JournalContents>(decoded);
    EXPECT_EQ(journal.format, JournalFormat::BlockChecksums);
    ASSERT_EQ(journal.places.size(), 3u);
    EXPECT_EQ(encodeJournal(journal), bytes) << "written back as it was read";
    const ByteSpan oldOfLast = oldBytesOf(journal, journal.places[2]);
    EXPECT_TRUE(std::ranges::equal(oldOfLast, ByteSpan(kOld).subspan(199, 1)));
    Bytes cut = kOld;
    cut.resize(kNew.size());
    std::copy(kNew.begin() + 3, kNew.begin() + 5, cut.begin() + 3); // stopped inside a place
    for (const Bytes& file : {kOld, kNew, cut})
        EXPECT_EQ(rolledBack(journal, file), kOld);
    EXPECT_EQ(rolledBack(journal, pattern(kNew.size(), 9)), std::nullopt);
    Bytes damaged = bytes;
    damaged[20] ^= 1;
    EXPECT_TRUE(std::holds_alternative<JournalDamage>(decodeJournal(damaged)));
}

// A write that makes kOld into kNew, stopped after each of its bytes: the journal puts each
// file it leaves back, and no other file.
TEST(RollbackJournal, PutsBackEveryFileAWriteCutShortLeavesAndNoOther) {
    const std::vector<ByteRange> places = {{3, 3}, {90, 1}, {199, 31}};
    const JournalContents journal = journalOfWrite(kOld, kNew, places);
    EXPECT_EQ(rolledBack(journal, kOld), kOld);
    EXPECT_EQ(rolledBack(journal, kNew), kOld);
    Bytes file = kOld;
    file.resize(kNew.size()); // lengthened first
    for (const ByteRange& place : places)
        for (long long at = place.offset; at < place.offset + place.length; ++at) {
            file[static_cast<std::size_t>(at)] = kNew[static_cast<std::size_t>(at)];
            EXPECT_EQ(rolledBack(journal, file), kOld) << at;
        }
    Bytes outside = kNew;
    outside[50] ^= 1;
    Bytes inside = kOld;
    inside[4] ^= 1;
    inside[90] ^= 1;
    Bytes longer = kNew;
    longer.push_back(0);
    auto editedAt = [](Bytes file, std::size_t at, std::uint8_t flip) {
        file[at] ^= flip;
        return file;
    };
    const struct {
        const char* name;
        Bytes file;
    } others[] = {
        {"edited outside the places", outside},
        {"edited inside two places", inside},
        {"old, one byte of a place edited", editedAt(kOld, 4, 1)},
        {"old, a changing byte given a third value", editedAt(kOld, 90, 0x0F)},
        {"new, one byte of a place edited", editedAt(kNew, 5, 1)},
        {"new, one appended byte edited", editedAt(kNew, 215, 1)},
        {"shorter", Bytes(kOld.begin(), kOld.begin() + 150)},
        {"longer", longer},
        {"another file of the same size", pattern(kOld.size(), 9)},
    };
    for (const auto& other : others)
        EXPECT_EQ(rolledBack(journal, other.file), std::nullopt) << other.name;
}

// Units of 50 bytes, each with its 22nd byte one higher after the write: one long run of 1951
// bytes over four blocks, in which one byte in 50 changes.
constexpr std::size_t kUnitSize = 50;
const Bytes kUnits = pattern(2 + kUnitSize * 40, 3);
const Bytes kUnitsChanged = [] {
    Bytes bytes = kUnits;
    for (std::size_t unit = 0; unit < 40; ++unit)
        ++bytes[2 + kUnitSize * unit + 21];
    return bytes;
}();
const ByteRange kUnitsRun = {2 + 21, kUnitSize * 39 + 1};

// The file with its bytes from `from` on, before `to`, taken from `source`.
Bytes withBytesOf(Bytes file, const Bytes& source, std::size_t from, std::size_t to) {
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(from),
              source.begin() + static_cast<std::ptrdiff_t>(to),
              file.begin() + static_cast<std::ptrdiff_t>(from));
    return file;
}

// A long run checked byte by byte: what a kill leaves (new bytes up to one, old after), what
// putting the old bytes back leaves when a kill stops that too (old, then new, then old), and
// what a power cut leaves (whole blocks new or old, in any order, with the blocks where kills
// stopped) are put back; a file with a third block holding old and new bytes, or with one byte
// that is neither old nor new, wherever it lies, is never.
TEST(RollbackJournal, ChecksEveryByteOfALongRun) {
    const JournalContents journal = journalOfWrite(kUnits, kUnitsChanged, {kUnitsRun});
    const auto start = static_cast<std::size_t>(kUnitsRun.offset);
    const auto end = start + static_cast<std::size_t>(kUnitsRun.length);
    const std::size_t blocks[] = {start, 512, 1024, 1536, end};
    for (std::size_t cut = start; cut <= end; ++cut) {
        const Bytes left = withBytesOf(kUnits, kUnitsChanged, start, cut);
        EXPECT_EQ(rolledBack(journal, left), kUnits) << "write killed at " << cut;
        for (std::size_t back = start; back <= cut; back += 37)
            EXPECT_EQ(rolledBack(journal, withBytesOf(left, kUnits, start, back)), kUnits)
                << "write killed at " << cut << ", putting back at " << back;
    }
    for (unsigned kept = 0; kept < 16; ++kept) {
        Bytes file = kUnits;
        for (std::size_t block = 0; block < 4; ++block)
            if ((kept >> block & 1) != 0)
                file = withBytesOf(file, kUnitsChanged, blocks[block], blocks[block + 1]);
        EXPECT_EQ(rolledBack(journal, file), kUnits) << "blocks kept " << kept;
        const Bytes torn = withBytesOf(file, kUnitsChanged, 512, 700);
        EXPECT_EQ(rolledBack(journal, torn), kUnits) << "blocks kept " << kept << ", one torn";
        const Bytes twoTorn = withBytesOf(torn, kUnitsChanged, 1024, 1300);
        EXPECT_EQ(rolledBack(journal, twoTorn), kUnits) << "blocks kept " << kept << ", two torn";
        // A third block torn, where all three were old: more than two kills can leave.
        const bool allOld = (kept & 0b1110) == 0;
        EXPECT_EQ(rolledBack(journal, withBytesOf(twoTorn, kUnitsChanged, 1536, 1700)),
                  allOld ? std::nullopt : std::optional<Bytes>(kUnits))
            << "blocks kept " << kept << ", three torn";
    }
    for (std::size_t at = start; at < end; ++at)
        for (const Bytes& base :
             {kUnits, kUnitsChanged, withBytesOf(kUnits, kUnitsChanged, start, at)}) {
            Bytes edited = base;
            edited[at] = kUnits[at] ^ 0x40; // the new byte is the old one or one higher
            EXPECT_EQ(rolledBack(journal, edited), std::nullopt) << "one byte edited at " << at;
        }
}

TEST_F(JournaledWrite, WritesOnlyTheBytesThatDifferAndLeavesNoJournal) {
    const struct {
        const char* name;
        Bytes wanted;
        std::size_t differing;
    } cases[] = {
        {"unchanged", kOld, 0},
        {"changed and lengthened", kNew, 5 + 30},
        {"shortened", Bytes(kOld.begin(), kOld.begin() + 150), 0},
        {"one byte",
         [] {
             Bytes b = kOld;
             b[7] = 0;
             return b;
         }(),
         1},
        {"every tenth byte, written as one run",
         [] {
             Bytes b = kOld;
             for (std::size_t at = 0; at < b.size(); at += 10)
                 b[at] ^= 0xFF;
             return b;
         }(),
         20},
    };
    for (const auto& c : cases) {
        writeFile("f", kOld);
        EXPECT_EQ(apply(c.wanted), c.differing) << c.name;
        EXPECT_EQ(readFile("f"), c.wanted) << c.name;
        EXPECT_FALSE(journalLeft()) << c.name;
    }
    EXPECT_TRUE(reports.empty());
}

// Every mark from the journal's first byte to the file's last: the disk fills up there. The
// file stays as it was, and the message says so.
TEST_F(JournaledWrite, AFullDiskAtEveryByteLeavesTheFileAsItWasAndSaysSo) {
    int failedInJournal = 0;
    int undone = 0;
    long long mark = 0;
    for (;; ++mark) {
        ASSERT_LT(mark, 10000) << "the write never ends";
        writeFile("f", kOld);
        armWriteFault(mark, WriteFault::DiskFull);
        const std::string message = messageOf([&] { (void)apply(kNew); });
        disarmWriteFault();
        if (message.empty())
            break;
        EXPECT_EQ(readFile("f"), kOld) << mark;
        EXPECT_FALSE(journalLeft()) << mark;
        EXPECT_TRUE(says(message, "No space left on device")) << message;
        failedInJournal += says(message, "Nothing was written into " + kWhat + ": it is as it was");
        undone += says(message, "The write was undone: " + kWhat +
                                    " is as it was before it, byte for byte.");
    }
    EXPECT_EQ(readFile("f"), kNew);
    EXPECT_EQ(failedInJournal + undone, mark) << "each message says the file is as it was";
    EXPECT_GT(failedInJournal, 0);
    EXPECT_GT(undone, 0);
}

// A disk that breaks for good stops the undo too: the message says that the file may be half
// written and where its old bytes are; the next writer puts them back.
TEST_F(JournaledWrite, ABrokenDiskLeavesAJournalThatTheNextWriterPutsBack) {
    int halfWritten = 0;
    for (long long mark = 0;; ++mark) {
        ASSERT_LT(mark, 10000) << "the write never ends";
        writeFile("f", kOld);
        reports.clear();
        armWriteFault(mark, WriteFault::DiskBroken);
        const std::string message = messageOf([&] { (void)apply(kNew); });
        disarmWriteFault();
        if (message.empty())
            break;
        if (says(message, "could not be undone")) {
            ++halfWritten;
            EXPECT_TRUE(journalLeft());
            EXPECT_TRUE(says(message, "may be half written")) << message;
            EXPECT_TRUE(says(message, "\"f.journal\"")) << message;
            EXPECT_TRUE(says(message, "\"f.orig\"")) << message;
            EXPECT_EQ(apply(kOld), 0u) << "put back first, so the file holds them already";
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_TRUE(says(reports[0], "was put back as it was before that write")) << reports[0];
        }
        EXPECT_EQ(readFile("f"), kOld) << mark;
        EXPECT_FALSE(journalLeft()) << mark;
    }
    EXPECT_GT(halfWritten, 0);
}

// The writer runs as a child process that ends at once after `mark` bytes. Returns how it
// ended and what it wrote out.
ChildProcess::Ending writeInChild(long long mark, const std::string& mode, const std::string& first,
                                  const std::string& second, std::string* output = nullptr) {
    ChildProcess child(test::programBesideTests(KAVRELL_WRITE_CHILD),
                       {std::to_string(mark), mode, first, second}, "child.out");
    const ChildProcess::Ending ending = child.wait();
    if (output) {
        const Bytes text = readFile("child.out");
        output->assign(text.begin(), text.end());
    }
    return ending;
}

// A kill after every byte (every fifth in the suite, every one with KAVRELL_FULL_TRIALS): the
// next reader says so and changes nothing, the next writer finds the file old, and only a
// write that ran to its end leaves it new.
TEST_F(JournaledWrite, AKillAfterEveryByteLeavesAFileThatTheNextReaderFindsOldOrNew) {
    writeFile("wanted", kNew);
    const long long step = test::markStep(5);
    long long mark = 0;
    for (;; mark += step) {
        ASSERT_LT(mark, 10000) << "the write never ends";
        writeFile("f", kOld);
        reports.clear();
        if (!writeInChild(mark, "apply", "f", "wanted").killed)
            break;
        const Bytes left = readFile("f");
        readAsAReaderDoes();
        EXPECT_EQ(readFile("f"), left) << mark << ": a reader writes nothing";
        EXPECT_EQ(reports.size(), journalLeft() ? 1u : 0u) << mark << ": says what it found";
        (void)lockForWriting("f", kWhat, [](auto&) {});
        EXPECT_EQ(readFile("f"), kOld) << mark;
        EXPECT_FALSE(journalLeft()) << mark;
        EXPECT_FALSE(fs::exists("f.journal.new")) << mark;
    }
    EXPECT_EQ(readFile("f"), kNew);
    EXPECT_FALSE(journalLeft());
    EXPECT_GT(mark, 100) << "the journal and the file's bytes were all killed at";
    std::cout << "killed after every " << step << " of the " << mark
              << " bytes of a write: the file old each time\n";
}

// A write killed before its last byte leaves its journal. Another program then puts the old
// file back and changes one byte inside a place the journal keeps (or makes the file as the
// write would have, but for one byte), to a value that is neither its old nor its new one. The
// next writer must not take that byte for where the write stopped: the other program's edit
// stays, and the journal is kept as stale.
TEST_F(JournaledWrite, AnotherProgramsEditInsideAJournaledPlaceIsNeverUndone) {
    auto editedAt = [](Bytes file, std::size_t at) {
        file[at] ^= 0x40;
        return file;
    };
    const std::size_t unit7 = 2 + kUnitSize * 7;
    const struct {
        const char* name;
        Bytes old;
        Bytes wanted;
        Bytes edited;
    } cases[] = {
        {"old, a byte of a run of three", kOld, kNew, editedAt(kOld, 4)},
        {"new, a byte of the units appended", kOld, kNew, editedAt(kNew, 215)},
        {"old units, a byte between two changing fields", kUnits, kUnitsChanged,
         editedAt(kUnits, unit7 + 5)},
        {"old units, a changing field given a third value", kUnits, kUnitsChanged,
         editedAt(kUnits, unit7 + 21)},
        {"new units, a byte of the last block", kUnits, kUnitsChanged,
         editedAt(kUnitsChanged, kUnits.size() - 20)},
    };
    for (const auto& c : cases) {
        writeFile("f", c.old);
        writeFile("wanted", c.wanted);
        std::string output;
        ASSERT_FALSE(writeInChild(1LL << 40, "apply", "f", "wanted", &output).killed);
        const long long written = std::stoll(output.substr(output.find("wrote ") + 6));
        writeFile("f", c.old);
        ASSERT_TRUE(writeInChild(written - 1, "apply", "f", "wanted").killed) << c.name;
        ASSERT_TRUE(journalLeft()) << c.name;
        writeFile("f", c.edited);
        reports.clear();
        (void)lockForWriting("f", kWhat, [&](auto& m) { reports.push_back(m); });
        EXPECT_EQ(readFile("f"), c.edited) << c.name << ": the edit stays";
        EXPECT_FALSE(journalLeft()) << c.name;
        EXPECT_TRUE(fs::exists("f.journal.stale")) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_TRUE(says(reports[0], "does not match the file as it is now")) << reports[0];
        fs::remove("f.journal.stale");
    }
}

// A write into the units killed half way, then the next writer killed while it puts the old
// bytes back, at every 31st byte of the half the write got through: the file holds old bytes,
// then new ones, then old ones again, each kill's block holding some of each. The writer after
// that puts the file back.
TEST_F(JournaledWrite, APuttingBackKilledInTurnIsPutBackByTheNextWriter) {
    writeFile("f", kUnits);
    writeFile("wanted", kUnitsChanged);
    std::string output;
    ASSERT_FALSE(writeInChild(1LL << 40, "apply", "f", "wanted", &output).killed);
    const long long written = std::stoll(output.substr(output.find("wrote ") + 6));
    const long long half = kUnitsRun.length / 2;
    int putBack = 0;
    int marks = 0;
    for (long long mark = 0; mark < half - 50; mark += 31, ++marks) {
        writeFile("f", kUnits);
        ASSERT_TRUE(
            writeInChild(written - (kUnitsRun.length - half), "apply", "f", "wanted").killed);
        ASSERT_FALSE(readFile("f") == kUnits) << "the write got half way";
        ASSERT_TRUE(writeInChild(mark, "apply", "f", "wanted").killed) << mark;
        ASSERT_TRUE(journalLeft()) << mark;
        EXPECT_FALSE(readFile("f") == kUnits) << mark << ": some new bytes still there";
        reports.clear();
        (void)lockForWriting("f", kWhat, [&](auto& m) { reports.push_back(m); });
        EXPECT_TRUE(readFile("f") == kUnits) << mark;
        EXPECT_FALSE(journalLeft()) << mark;
        putBack += reports.size() == 1 && says(reports[0], "the file was put back");
    }
    EXPECT_EQ(putBack, marks);
}

TEST_F(JournaledWrite, AFileChangedSinceItWasReadIsNotWritten) {
    const WriterLock lock = *WriterLock::tryTake("f", kWhat);
    const Bytes asRead = readFile("f");
    writeFile("f", kNew); // by a program that does not ask for the lock
    const std::string message =
        messageOf([&] { (void)applyChangedBytes(lock, kWhat, asRead, kOld); });
    EXPECT_TRUE(says(message, "Nothing was written into " + kWhat +
                                  ": another program changed it after it was read"))
        << message;
    EXPECT_EQ(readFile("f"), kNew);
    EXPECT_FALSE(journalLeft());
}

TEST_F(JournaledWrite, AJournalThatCannotBeMadeWritesNothing) {
    fs::create_directory("f.journal.new");
    const std::string message = messageOf([&] { (void)apply(kNew); });
    EXPECT_TRUE(says(message, "Cannot open the journal \"f.journal\" of " + kWhat)) << message;
    EXPECT_TRUE(says(message, "Nothing was written into " + kWhat + ": it is as it was."))
        << message;
    EXPECT_EQ(readFile("f"), kOld);
}

TEST(WriterLock, HoldsOffEveryOtherWriterUntilReleased) {
    const TempFolder folder;
    writeFile("f", kOld);
    std::optional<WriterLock> first = WriterLock::tryTake("f", kWhat);
    ASSERT_TRUE(first);
    EXPECT_FALSE(WriterLock::tryTake("f", kWhat));
    const std::string message = messageOf([] { (void)lockForWriting("f", kWhat, [](auto&) {}); });
    EXPECT_TRUE(
        says(message, "Nothing was written into " + kWhat + ": another program is writing it now"))
        << message;
    first.reset();
    EXPECT_TRUE(WriterLock::tryTake("f", kWhat));
    EXPECT_TRUE(WriterLock::tryTake("missing", "the file \"missing\"")) << "nothing to keep out";
    EXPECT_FALSE(fs::exists("missing"));
}

// A journal sealed with a valid checksum around the given numbers, as a crafted one would be.
Bytes sealedJournal(const std::vector<std::uint64_t>& numbers, const Bytes& tail = {}) {
    Bytes bytes = {'K', 'V', 'J', 'R', 'N', 'L', '0', '2'};
    auto put = [&bytes](std::uint64_t value) {
        for (int k = 0; k < 8; ++k)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    for (std::uint64_t number : numbers)
        put(number);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    put(checksumOf(bytes));
    return bytes;
}

// What the next reader and the next writer do with a journal left beside the file: a reader
// changes nothing and says what it found; a writer puts the file back only when the journal
// matches it, keeps a journal that does not as "f.journal.stale", and writes nothing beside a
// damaged one, which stays.
TEST_F(JournaledWrite, ALeftoverJournalIsPutBackOnlyWhenItMatchesTheFile) {
    const std::vector<ByteRange> places = {{3, 3}, {90, 1}, {199, 31}};
    const Bytes journal = encodeJournal(journalOfWrite(kOld, kNew, places));
    Bytes halfWritten = kOld; // lengthened, the first place written
    halfWritten.resize(kNew.size());
    std::copy(kNew.begin() + 3, kNew.begin() + 6, halfWritten.begin() + 3);
    Bytes edited = kOld;
    edited[50] ^= 1;
    Bytes editedInside = kOld;
    editedInside[4] ^= 1;
    Bytes flipped = journal;
    flipped[40] ^= 1;
    const std::uint64_t oldSum = checksumOf(kOld);
    enum class Outcome { PutBack, Stale, Kept };
    const std::string damaged = "cannot be used: ";
    const struct {
        const char* name;
        Bytes file;
        Bytes journal;
        Outcome outcome;
        std::string said; // by the writer, and the reader
    } cases[] = {
        {"a write cut short", halfWritten, journal, Outcome::PutBack,
         "was cut short; the file was put back as it was before that write"},
        {"a restore from .orig", kOld, journal, Outcome::PutBack, "the file was put back"},
        {"a restore from .orig, then an edit", edited, journal, Outcome::Stale,
         "does not match the file as it is now"},
        {"a restore from .orig, then an edit inside a place", editedInside, journal, Outcome::Stale,
         "does not match the file as it is now"},
        {"a write cut short, journaled by the version before", halfWritten,
         test::journalOfTheVersionBefore(kOld, kNew, places), Outcome::PutBack,
         "was cut short; the file was put back as it was before that write"},
        {"a mod copied in", pattern(kNew.size(), 9), journal, Outcome::Stale,
         "does not match the file as it is now"},
        {"a shorter file", Bytes(kOld.begin(), kOld.begin() + 150), journal, Outcome::Stale,
         "does not match the file as it is now"},
        {"a foreign journal", halfWritten,
         encodeJournal(journalOfWrite(pattern(200, 4), pattern(230, 5), places)), Outcome::Stale,
         "does not match the file as it is now"},
        {"one byte flipped", halfWritten, flipped, Outcome::Kept,
         damaged + "it is damaged or cut short"},
        {"the last byte cut", halfWritten, Bytes(journal.begin(), journal.end() - 1), Outcome::Kept,
         damaged + "it is damaged or cut short"},
        {"an older version's journal", halfWritten,
         [] {
             Bytes old = {'K', 'V', 'J', 'R', 'N', 'L', '0', '1'};
             old.resize(40, 0);
             return old;
         }(),
         Outcome::Kept, damaged + "it was left by an older version"},
        {"a size of 2 GiB", halfWritten, sealedJournal({1ULL << 31, 230, oldSum, 0}), Outcome::Kept,
         damaged + "it names sizes or places that no file of the game can have"},
        {"a place at 2^40", halfWritten, sealedJournal({200, 230, oldSum, 1, 1ULL << 40, 1}),
         Outcome::Kept, damaged + "it names sizes or places"},
        {"a place near 2^47", halfWritten,
         sealedJournal({200, 230, oldSum, 1, (1ULL << 47) - 1, 1}), Outcome::Kept,
         damaged + "it names sizes or places"},
        {"a size of 0", halfWritten, sealedJournal({0, 230, checksumOf({}), 0}), Outcome::Kept,
         damaged + "it names sizes or places"},
        {"not a journal", halfWritten, Bytes(64, 'x'), Outcome::Kept,
         damaged + "it is not a journal"},
    };
    for (const auto& c : cases) {
        for (const char* leftover : {"f.journal", "f.journal.stale"})
            fs::remove(leftover);
        writeFile("f", c.file);
        writeFile("f.journal", c.journal);
        reports.clear();
        readAsAReaderDoes();
        EXPECT_EQ(readFile("f"), c.file) << c.name << ": a reader writes nothing";
        EXPECT_EQ(readFile("f.journal"), c.journal) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        const std::string readerSaid = reports[0];
        EXPECT_TRUE(says(readerSaid, "It is read as it is")) << c.name << ": " << readerSaid;
        if (c.outcome != Outcome::PutBack)
            EXPECT_TRUE(says(readerSaid, c.said)) << c.name << ": " << readerSaid;
        else
            EXPECT_TRUE(says(readerSaid, "may be half written; \"f.orig\"")) << readerSaid;
        reports.clear();
        const std::string failure = messageOf(
            [&] { (void)lockForWriting("f", kWhat, [&](auto& m) { reports.push_back(m); }); });
        const std::string writerSaid = failure + (reports.empty() ? "" : reports[0]);
        EXPECT_TRUE(says(writerSaid, c.said)) << c.name << ": " << writerSaid;
        switch (c.outcome) {
        case Outcome::PutBack:
            EXPECT_TRUE(failure.empty()) << c.name;
            EXPECT_EQ(readFile("f"), kOld) << c.name;
            EXPECT_FALSE(journalLeft()) << c.name;
            break;
        case Outcome::Stale:
            EXPECT_TRUE(failure.empty()) << c.name << ": the write goes on";
            EXPECT_EQ(readFile("f"), c.file) << c.name;
            EXPECT_FALSE(journalLeft()) << c.name;
            EXPECT_EQ(readFile("f.journal.stale"), c.journal) << c.name;
            EXPECT_TRUE(says(writerSaid, "kept as \"f.journal.stale\"; \"f.orig\"")) << writerSaid;
            break;
        case Outcome::Kept:
            EXPECT_EQ(readFile("f"), c.file) << c.name;
            EXPECT_EQ(readFile("f.journal"), c.journal) << c.name << ": never removed";
            EXPECT_TRUE(says(failure, "may be half written; \"f.orig\"")) << failure;
            EXPECT_TRUE(says(failure, "Nothing was written, and the journal is kept")) << failure;
            EXPECT_FALSE(says(failure, "was removed")) << failure;
            break;
        }
    }
}

#ifndef _WIN32 // links need an administrator there
// A link at the journal's name, or under its unfinished name, is never followed: nothing is
// written, and nothing is made where the link leads.
TEST_F(JournaledWrite, ALinkAtTheJournalsNameIsRefused) {
    for (const char* name : {"f.journal", "f.journal.new"}) {
        fs::create_symlink("elsewhere", name);
        const std::string message = messageOf([&] { (void)apply(kNew); });
        EXPECT_TRUE(says(message, "Nothing was written into " + kWhat)) << name << ": " << message;
        EXPECT_EQ(readFile("f"), kOld) << name;
        EXPECT_FALSE(fs::exists("elsewhere")) << name;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name))) << name << ": left as it is";
        fs::remove(name);
    }
    EXPECT_EQ(apply(kNew), 5u + 30u) << "once the links are gone";
}
#endif

// What a writer stopped while writing its journal leaves under the unfinished name never named
// a journal: the file was untouched, and the next writer removes it.
TEST_F(JournaledWrite, AnUnfinishedJournalIsRemovedByTheNextWriter) {
    writeFile("f.journal.new", Bytes(100, 1));
    EXPECT_EQ(apply(kNew), 5u + 30u);
    EXPECT_EQ(readFile("f"), kNew);
    EXPECT_FALSE(fs::exists("f.journal.new"));
    EXPECT_TRUE(reports.empty());
}

#ifdef __linux__
// A journal that cannot be removed once the file is put back (made immutable, as only an
// administrator can): the message says so, and the write waits.
TEST_F(JournaledWrite, AJournalThatCannotBeRemovedIsNeverCalledRemoved) {
    Bytes halfWritten = kOld;
    halfWritten.resize(kNew.size());
    writeFile("f", halfWritten);
    writeFile("f.journal", encodeJournal(journalOfWrite(kOld, kNew, {{199, 31}})));
    if (std::system("chattr +i f.journal 2>/dev/null") != 0)
        GTEST_SKIP() << "no immutable files here (needs an administrator and ext4 or the like)";
    const std::string message = messageOf([&] { (void)apply(kNew); });
    (void)std::system("chattr -i f.journal");
    EXPECT_TRUE(says(message, "the file was put back as it was before that write, but the "
                              "journal \"f.journal\" cannot be removed"))
        << message;
    EXPECT_TRUE(says(message, "Nothing was written now")) << message;
    EXPECT_EQ(readFile("f"), kOld);
}
#endif

// Two writers started together, many times: the one that comes second is refused, or writes
// after the first has finished; the file never holds bytes of both.
TEST_F(JournaledWrite, TwoWritersAtOnceNeverMix) {
    const std::size_t size = 1 << 20; // a write of some milliseconds, so that they overlap
    const Bytes original = pattern(size, 1);
    const Bytes wanted[2] = {pattern(size, 2), pattern(size, 3)};
    writeFile("a", wanted[0]);
    writeFile("b", wanted[1]);
    const std::string noFault = "1000000000000";
    int refused = 0;
    for (int round = 0; round < 20; ++round) {
        writeFile("f", original);
        ChildProcess a(test::programBesideTests(KAVRELL_WRITE_CHILD), {noFault, "apply", "f", "a"},
                       "a.out");
        ChildProcess b(test::programBesideTests(KAVRELL_WRITE_CHILD), {noFault, "apply", "f", "b"},
                       "b.out");
        const int status[2] = {a.wait().status, b.wait().status};
        const Bytes now = readFile("f");
        ASSERT_TRUE(now == wanted[0] || now == wanted[1]) << "round " << round << ": mixed";
        for (int k = 0; k < 2; ++k) {
            if (status[k] == 0)
                continue;
            ++refused;
            const Bytes said = readFile(k == 0 ? "a.out" : "b.out");
            EXPECT_TRUE(
                says(std::string(said.begin(), said.end()), "another program is writing it now"));
            EXPECT_EQ(now, wanted[1 - k]) << "the other one was applied";
        }
        EXPECT_LT(status[0] + status[1], 4) << "one of them was applied";
    }
    std::cout << "two writers at once, 20 times: " << refused << " refused, " << 20 - refused
              << " one after the other, none mixed\n";
}

#ifdef __linux__
// The outcome of a write onto a small file system of its own that fills up: `free` bytes are
// left when the write begins. The file system is a tmpfs mounted for a child process alone
// (in a mount namespace of its own), so it needs no administrator and leaves nothing behind.
struct DiskOutcome {
    std::string skipped; // why it could not be tried
    std::string message;
    Bytes after;
    bool journalLeft = false;
};

DiskOutcome writeOntoSmallDisk(const Bytes& old, const Bytes& wanted, std::size_t free) {
    const fs::path disk = fs::absolute("disk");
    const fs::path report = fs::absolute("outcome");
    fs::create_directory(disk);
    const pid_t child = fork();
    if (child == 0) {
        auto leave = [&](const std::string& first, int status) {
            writeFile(report, Bytes(first.begin(), first.end()));
            _exit(status);
        };
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            leave(std::string("no mount namespace: ") + std::strerror(errno), 3);
        const std::size_t size = 16 * 4096;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) != 0)
            leave(std::string("no tmpfs: ") + std::strerror(errno), 3);
        fs::current_path(disk);
        writeFile("f", old);
        writeFile("filler", Bytes(size - ((old.size() + 4095) / 4096) * 4096 - free, 0));
        std::string message;
        try {
            const WriterLock lock = lockForWriting("f", kWhat, [](auto&) {});
            (void)applyChangedBytes(lock, kWhat, readFile("f"), wanted);
        } catch (const Failure& failure) {
            message = failure.what();
        }
        writeFile(report.parent_path() / "after", readFile("f"));
        leave(message + (fs::exists(journalOf("f")) ? "\njournal" : ""), 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const Bytes said = readFile(report);
    const std::string text(said.begin(), said.end());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {WIFEXITED(status) ? text : "the child process failed", "", {}, false};
    const std::size_t end = text.find("\njournal");
    return {"", text.substr(0, end), readFile("after"), end != std::string::npos};
}

// A journal on a read-only disk blocks no reader: it is told of, and the file is read.
TEST_F(JournaledWrite, AJournalOnAReadOnlyDiskBlocksNoReader) {
    const fs::path disk = fs::absolute("disk");
    const fs::path report = fs::absolute("outcome");
    fs::create_directory(disk);
    const pid_t child = fork();
    if (child == 0) {
        auto leave = [&](const std::string& text, int status) {
            writeFile(report, Bytes(text.begin(), text.end()));
            _exit(status);
        };
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            leave(std::string("no mount namespace: ") + std::strerror(errno), 3);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=65536") != 0)
            leave(std::string("no tmpfs: ") + std::strerror(errno), 3);
        fs::current_path(disk);
        writeFile("f", kNew);
        writeFile("f.journal",
                  encodeJournal(journalOfWrite(kOld, kNew, {{3, 3}, {90, 1}, {199, 31}})));
        if (mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            leave(std::string("no read-only remount: ") + std::strerror(errno), 3);
        std::string said;
        try {
            warnOfUnfinishedWrite("f", kWhat, [&](const std::string& m) { said += m; });
            said += readFile("f") == kNew ? "\nread" : "\nnot read";
        } catch (const Failure& failure) {
            said += std::string("\nfailed: ") + failure.what();
        }
        leave(said, 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const Bytes text = readFile(report);
    const std::string said(text.begin(), text.end());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "this machine gives no read-only file system of our own: " << said;
    EXPECT_TRUE(says(said, "was cut short: " + kWhat + " may be half written")) << said;
    EXPECT_TRUE(says(said, "\nread")) << said;
}

TEST_F(JournaledWrite, ASmallRealDiskThatFillsUpLeavesTheFileAsItWas) {
    const Bytes old = pattern(8 * 4096, 1);
    // The first 100 bytes changed in place, before three pages of new units.
    Bytes appended = old;
    std::fill(appended.begin(), appended.begin() + 100, 0);
    appended.resize(old.size() + 3 * 4096, 5);
    // The journal keeps the new units' bytes too (about 14,000 bytes): four pages.
    const struct {
        const char* name;
        Bytes wanted;
        std::size_t free;
        const char* said;
    } cases[] = {
        {"room for the journal, none for the new units", appended, 4 * 4096,
         "No space left on device at byte 32768. The write was undone"},
        {"no room for the journal of a change in place", pattern(8 * 4096, 2), 4096,
         "Nothing was written into the file \"f\": it is as it was."},
    };
    for (const auto& c : cases) {
        const DiskOutcome outcome = writeOntoSmallDisk(old, c.wanted, c.free);
        if (!outcome.skipped.empty())
            GTEST_SKIP() << "this machine gives no small file system of our own: "
                         << outcome.skipped;
        EXPECT_TRUE(says(outcome.message, c.said)) << c.name << ": " << outcome.message;
        EXPECT_EQ(outcome.after, old) << c.name;
        EXPECT_FALSE(outcome.journalLeft) << c.name;
    }
}
#endif

} // namespace
} // namespace kavrell
