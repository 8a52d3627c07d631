// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/channels.h"
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/keep_original.h"
#include "platform/whole_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kavrell {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

TEST(WholeFile, ReadsARegularFileWholeBothWays) {
    TempFolder folder;
    const Bytes bytes{0, 1, 2, 255, 10, 13};
    writeFile("game.exe", bytes);
    EXPECT_EQ(readWholeFile("game.exe"), bytes);
    const auto contents = FileContents::open("game.exe");
    ASSERT_TRUE(contents);
    EXPECT_EQ(Bytes(contents->bytes().begin(), contents->bytes().end()), bytes);
    writeFile("empty.eqp", {});
    EXPECT_EQ(readWholeFile("empty.eqp"), Bytes{});
    EXPECT_EQ(whyNotWritable("game.exe"), std::nullopt);
}

// A writer's copy keeps the bytes it read when another program then changes the file in place:
// the writer compares the two to see that change.
TEST(WholeFile, ACopyDoesNotFollowTheFile) {
    TempFolder folder;
    const Bytes bytes{0, 1, 2, 255, 10, 13};
    writeFile("game.exe", bytes);
    const auto copy = FileContents::copy("game.exe");
    ASSERT_TRUE(copy);
    {
        std::fstream file("game.exe", std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(2);
        file.put('\x63');
    }
    ASSERT_EQ(readFile("game.exe")[2], 0x63);
    EXPECT_EQ(Bytes(copy->bytes().begin(), copy->bytes().end()), bytes);
    writeFile("empty.eqp", {});
    const auto empty = FileContents::copy("empty.eqp");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
}

// What is no regular file is refused at once, with what it is; nothing waits for a writer.
TEST(WholeFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    TempFolder folder;
    fs::create_directory("folder");
    std::vector<std::pair<std::string, std::string>> cases{{"folder", "it is a folder"},
                                                           {"missing.eqp", "No such file"}};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_symlink("pipe", "link-to-pipe");
    cases.emplace_back("pipe", "it is a pipe (FIFO), not a file");
    cases.emplace_back("link-to-pipe", "it is a pipe (FIFO), not a file");
    cases.emplace_back("/dev/null", "it is a device, not a file");
#endif
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(readWholeFile(path, &error), std::nullopt);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(FileContents::open(path, &error), nullptr);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(FileContents::copy(path, &error), nullptr);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(WholeFile, SaysWhyAFileCannotBeWrittenAndCreatesNone) {
    TempFolder folder;
    EXPECT_NE(whyNotWritable("missing.exe"), std::nullopt);
    EXPECT_FALSE(fs::exists("missing.exe"));
    fs::create_directory("folder");
    EXPECT_NE(whyNotWritable("folder"), std::nullopt);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    EXPECT_NE(whyNotWritable("pipe"), std::nullopt) << "a pipe without a reader; nothing waits";
#endif
}

#ifndef _WIN32
// A write that the system refuses for want of room gives the system's own reason: the copy of an
// original once said "Input/output error" for a full disk. A limit on the size of files a process
// may write fails the same writes without a disk of its own.
TEST(WholeFile, AFailedCopyOfTheOriginalSaysTheRealCause) {
    TempFolder folder;
    writeFile("kavrell.exe", Bytes(256 * 1024, 7));
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string reason = keepOriginal("kavrell.exe").value_or("no failure");
        (void)!::write(channel[1], reason.data(), reason.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string reason;
    char piece[256];
    for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) > 0;)
        reason.append(piece, static_cast<std::size_t>(got));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    EXPECT_FALSE(fs::exists("kavrell.exe.orig"));
    EXPECT_FALSE(fs::exists("kavrell.exe.orig.tmp"));
}
#endif

// Larger than any game file can be: refused with its size before memory is taken for it.
TEST(WholeFile, RefusesAFileLargerThanAnyGameFileBeforeReadingIt) {
    TempFolder folder;
    writeFile("huge.eqp", {});
    fs::resize_file("huge.eqp", static_cast<std::uintmax_t>(kLargestFileRead) + 1); // sparse
    std::string error;
    EXPECT_EQ(FileContents::open("huge.eqp", &error), nullptr);
    EXPECT_NE(error.find("larger than any file of the game"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(readWholeFile("huge.eqp", &error), std::nullopt);
    EXPECT_NE(error.find("larger than any file of the game"), std::string::npos) << error;
}

#ifndef _WIN32
// Every opener of a path the user gave refuses a pipe at once with the same words: the
// writer's lock, a journaled write, a channel of the editor and the whole-file reads.
TEST(WholeFile, EveryOpenerRefusesAPipeAtOnceWithTheSameWords) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const std::string words = "it is a pipe (FIFO), not a file";
    auto messageOf = [](const std::function<void()>& step) -> std::string {
        try {
            step();
        } catch (const Failure& failure) {
            return failure.what();
        }
        return "no failure";
    };
    const std::string said[] = {
        messageOf([] { (void)lockForWriting("pipe", "the file \"pipe\"", [](auto&) {}); }),
        messageOf([] { (void)WriterLock::tryTake("pipe", "the file \"pipe\""); }),
        messageOf([] { WritableFile("pipe", "the file \"pipe\"", WritableFile::Mode::Existing); }),
        messageOf([] {
            ChannelTable channels;
            channels.open(1, "pipe", "the equipment file");
        }),
    };
    for (const std::string& message : said)
        EXPECT_NE(message.find(words), std::string::npos) << message;
}

// A file that another program keeps shortening while it is read: each read gives the whole file
// as it was at some moment or says that it became shorter; the process never ends on it, as
// it did when the file was mapped.
TEST(WholeFile, AFileShortenedWhileItIsReadIsRefusedNotACrash) {
    TempFolder folder;
    const Bytes whole(4 << 20, 7);
    writeFile("units.eqp", whole);
    const pid_t shortener = ::fork();
    ASSERT_GE(shortener, 0);
    if (shortener == 0) {
        for (;;) {
            (void)!::truncate("units.eqp", 4096);
            (void)!::truncate("units.eqp", static_cast<off_t>(whole.size()));
        }
    }
    int shrank = 0;
    for (int round = 0; round < 200; ++round) {
        std::string error;
        const auto contents = FileContents::open("units.eqp", &error);
        if (contents) { // every byte touched, as a command reads them: the file's, or the
                        // zeros of its length given back
            EXPECT_TRUE(std::ranges::all_of(
                contents->bytes(), [](std::uint8_t byte) { return byte == 7 || byte == 0; }));
        } else {
            EXPECT_EQ(error, "it became shorter while it was read");
            ++shrank;
        }
    }
    ::kill(shortener, SIGKILL);
    ::waitpid(shortener, nullptr, 0);
    std::cout << "200 reads of a file shortened meanwhile: " << shrank
              << " refused as shorter, none a crash\n";
}
#endif

} // namespace
} // namespace kavrell
