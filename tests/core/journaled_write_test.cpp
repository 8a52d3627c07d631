// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that leave a file old or new: the journal's own format, the writer's lock, and a write
// stopped at every byte by a full disk, a broken disk and a kill.
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/rollback_journal.h"
#include "platform/write_faults.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>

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
using test::readFile;
using test::TempFolder;
using test::writeFile;

const std::string kWhat = "the file \"f\"";

Bytes pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<std::uint8_t>(at * 7 + static_cast<std::size_t>(seed));
    return bytes;
}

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

std::string messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

bool says(const std::string& message, const std::string& part) {
    return message.find(part) != std::string::npos;
}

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
        rollBackBeforeReading("f", kWhat,
                              [this](const std::string& message) { reports.push_back(message); });
    }
    static bool journalLeft() { return fs::exists(journalOf("f")); }

    TempFolder folder;
    std::vector<std::string> reports;
};

TEST(RollbackJournal, ReadsBackWhatItWroteAndNothingOfAJournalCutShortOrDamaged) {
    const JournalContents journal{1234, {{0, {1, 2, 3}}, {600, {}}, {1000, Bytes(300, 9)}}};
    const Bytes bytes = encodeJournal(journal);
    EXPECT_EQ(decodeJournal(bytes), journal);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(decodeJournal(ByteSpan(bytes).first(length)), std::nullopt) << length;
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        Bytes damaged = bytes;
        damaged[at] ^= 0x10;
        EXPECT_EQ(decodeJournal(damaged), std::nullopt) << at;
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

// A kill after every byte: the next reader finds the file old, and only a write that ran to
// its end leaves it new.
TEST_F(JournaledWrite, AKillAfterEveryByteLeavesAFileThatTheNextReaderFindsOldOrNew) {
    writeFile("wanted", kNew);
    long long mark = 0;
    for (;; ++mark) {
        ASSERT_LT(mark, 10000) << "the write never ends";
        writeFile("f", kOld);
        reports.clear();
        if (!writeInChild(mark, "apply", "f", "wanted").killed)
            break;
        readAsAReaderDoes();
        EXPECT_EQ(readFile("f"), kOld) << mark;
        EXPECT_FALSE(journalLeft()) << mark;
        EXPECT_EQ(reports.size(), 1u) << mark << ": says what it found";
    }
    EXPECT_EQ(readFile("f"), kNew);
    EXPECT_FALSE(journalLeft());
    EXPECT_GT(mark, 100) << "the journal and the file's bytes were all killed at";
    std::cout << "killed after each of the " << mark
              << " bytes of a write: the file old each time\n";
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
    fs::create_directory("f.journal");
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

// A journal left by a writer that was stopped: a reader puts the file back, unless a writer is
// at work (then the journal is that writer's own).
TEST_F(JournaledWrite, AReaderPutsBackAWriteCutShortUnlessAWriterIsAtWork) {
    // Bytes 3 and 4 changed and one byte appended, of the 200 that the journal keeps.
    Bytes halfWritten = kOld;
    halfWritten[3] ^= 1;
    halfWritten[4] ^= 1;
    halfWritten.push_back(7);
    const Bytes journal = encodeJournal({200, {{3, {kOld[3], kOld[4]}}}});
    const struct {
        const char* name;
        Bytes journal;
        Bytes after;
        const char* said;
    } cases[] = {
        {"a whole journal", journal, kOld, "the file was put back as it was before that write"},
        {"a journal cut short", Bytes(journal.begin(), journal.end() - 1), halfWritten,
         "was cut short before it began; its unfinished journal \"f.journal\" was removed"},
    };
    for (const auto& c : cases) {
        writeFile("f", halfWritten);
        writeFile("f.journal", c.journal);
        {
            const WriterLock writer = *WriterLock::tryTake("f", kWhat);
            readAsAReaderDoes();
            EXPECT_TRUE(journalLeft()) << c.name;
            ASSERT_EQ(reports.size(), 1u) << c.name;
            EXPECT_TRUE(says(reports[0], "Another program is writing " + kWhat + " now"));
            reports.clear();
        }
        readAsAReaderDoes();
        EXPECT_EQ(readFile("f"), c.after) << c.name;
        EXPECT_FALSE(journalLeft()) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_TRUE(says(reports[0], c.said)) << reports[0];
        reports.clear();
    }
}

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

TEST_F(JournaledWrite, ASmallRealDiskThatFillsUpLeavesTheFileAsItWas) {
    const Bytes old = pattern(8 * 4096, 1);
    // The first 100 bytes changed in place, before three pages of new units.
    Bytes appended = old;
    std::fill(appended.begin(), appended.begin() + 100, 0);
    appended.resize(old.size() + 3 * 4096, 5);
    const struct {
        const char* name;
        Bytes wanted;
        const char* said;
    } cases[] = {
        {"room for the journal, none for the new units", appended,
         "No space left on device at byte 32768. The write was undone"},
        {"no room for the journal of a change in place", pattern(8 * 4096, 2),
         "Nothing was written into the file \"f\": it is as it was."},
    };
    for (const auto& c : cases) {
        const DiskOutcome outcome = writeOntoSmallDisk(old, c.wanted, 4096);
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
