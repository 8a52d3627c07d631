// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/channels.h"
#include "platform/failure.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

namespace kavrell {
namespace {

using test::Bytes;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Each test gets a fresh TempFolder and an empty ChannelTable. Members are destroyed in reverse
// order, so the table goes before the folder and any channel a test leaves open is closed before
// the folder is deleted.
class Channels : public ::testing::Test {
  protected:
    TempFolder folder;
    ChannelTable channels;
};

// A missing file is created on open. Past its end, readByte gives 0 at any offset, even 5000,
// while readByteIfAny gives nothing, so readByteIfAny is the form that can tell "past the end"
// apart from a stored zero.
TEST_F(Channels, OpenCreatesAMissingFileThatReadsAsZeros) {
    channels.open(1, "new.bin");
    EXPECT_TRUE(std::filesystem::exists("new.bin"));
    EXPECT_EQ(channels.readByte(1, 0), 0);
    EXPECT_EQ(channels.readByte(1, 5000), 0);
    EXPECT_FALSE(channels.readByteIfAny(1, 0).has_value()) << "the file is empty";
}

// Twenty bytes of 9, with 1 written at offsets 0 to 9: only those ten change, the last ten stay 9
// and the length stays 20.
TEST_F(Channels, WritesAreSingleBytesThatNeverShortenAFile) {
    writeFile("list", Bytes(20, 9));
    channels.open(21, "list");
    for (int at = 0; at < 10; ++at)
        channels.writeByte(21, at, 1);
    channels.close(21);
    Bytes expected(20, 9);
    std::fill(expected.begin(), expected.begin() + 10, 1);
    EXPECT_EQ(readFile("list"), expected);
}

// 300 is 1*256 + 44, so it is stored as 44 then 1, and -1 is stored as 255, 255. "AB" lands at 5
// and 6 as 65 and 66. The empty text at 7 writes nothing, so bytes 4 and 7 keep their 7.
TEST_F(Channels, WritesInt16AndTextLowByteFirst) {
    writeFile("f", Bytes(8, 7));
    channels.open(3, "f");
    channels.writeInt16(3, 0, 300);
    channels.writeInt16(3, 2, -1);
    channels.writeText(3, 5, "AB");
    channels.writeText(3, 7, "");
    EXPECT_EQ(readFile("f"), (Bytes{44, 1, 255, 255, 7, 65, 66, 7}));
}

// From a two-byte file, a write at 2 appends one byte and a write at 5 fills offsets 3 and 4 with
// zeros, giving a length of 6. Offset 6 is then the first one past the end.
TEST_F(Channels, AWritePastTheEndLengthensTheFileWithZeros) {
    writeFile("f", Bytes{1, 2});
    channels.open(1, "f");
    channels.writeByte(1, 2, 3);
    channels.writeByte(1, 5, 6);
    EXPECT_EQ(readFile("f"), (Bytes{1, 2, 3, 0, 0, 6}));
    EXPECT_EQ(channels.readByteIfAny(1, 5), std::optional<std::uint8_t>{6});
    EXPECT_FALSE(channels.readByteIfAny(1, 6).has_value());
}

// A write through channel 1 is seen through channel 2 at once, with no close or flush in between.
TEST_F(Channels, TwoChannelsOnOneFileAgree) {
    channels.open(1, "f");
    channels.open(2, "f");
    channels.writeByte(1, 3, 42);
    EXPECT_EQ(channels.readByte(2, 3), 42);
}

TEST_F(Channels, FailuresAreTheProgramsFailure) {
    channels.open(1, "f");
    // The open fails even though the path differs: the channel number alone is taken.
    EXPECT_THROW(channels.open(1, "g"), Failure) << "already open";
    EXPECT_THROW((void)channels.readByte(5, 0), Failure) << "not open";
    EXPECT_THROW(channels.writeByte(5, 0, 0), Failure) << "not open";
    EXPECT_THROW((void)channels.readByte(1, -1), Failure) << "offset below 0";
    EXPECT_THROW(channels.open(2, ""), Failure) << "empty path";
    EXPECT_THROW(channels.open(3, "no-such-folder/f"), Failure);
    std::filesystem::create_directory("folder");
    EXPECT_THROW(channels.open(4, "folder"), Failure) << "a folder";
    // remove is static and works by name, without any channel.
    EXPECT_THROW(ChannelTable::remove("missing"), Failure);
}

TEST_F(Channels, CloseOfAClosedChannelDoesNothingAndCloseAllClosesEverything) {
    // Closing a channel that was never opened, and closeAll on an empty table, must both pass
    // without a throw.
    channels.close(5);
    channels.closeAll();
    // Channels 20 to 219 open files "1" to "200", so that closeAll is tested with many channels at
    // once.
    for (int channel = 20; channel < 20 + 200; ++channel)
        channels.open(channel, std::to_string(channel - 19));
    EXPECT_EQ(channels.openCount(), 200u);
    channels.closeAll();
    EXPECT_EQ(channels.openCount(), 0u);
    EXPECT_THROW((void)channels.readByte(20, 0), Failure);
}

TEST_F(Channels, AReadOnlyFileOpensAndItsWritesFail) {
    namespace fs = std::filesystem;
    writeFile("ro", Bytes{5});
    fs::permissions("ro", fs::perms::owner_read);
    // Windows deletes no read-only file, so the test folder goes only once it may be written.
    struct WritableAtEnd {
        // The destructor puts write permission back even when the test is skipped. The error_code
        // form keeps it from throwing during unwinding.
        ~WritableAtEnd() {
            std::error_code error;
            fs::permissions("ro", fs::perms::owner_write, fs::perm_options::add, error);
        }
    } writableAtEnd;
    // Root may write it all the same on Linux, and so under Wine.
    if (std::fstream("ro", std::ios::in | std::ios::out | std::ios::binary).is_open())
        GTEST_SKIP() << "this user may write a read-only file";
    // The read-only file still opens, for reading, rather than failing at open.
    channels.open(1, "ro");
    EXPECT_EQ(channels.readByte(1, 0), 5);
    EXPECT_THROW(channels.writeByte(1, 0, 1), Failure);
    channels.close(1);
    // The failed write must leave the byte on disk as it was.
    EXPECT_EQ(readFile("ro"), Bytes{5});
}

#ifdef _WIN32
// On Windows a file that another program holds open against writing, as a running game holds
// its executable, may only be read: it takes the same read-only path, whoever the user is.
TEST_F(Channels, AFileHeldAgainstWritingOpensAndItsWritesFail) {
    writeFile("held", Bytes{5});
    // _SH_DENYWR keeps this handle open while denying writers to anyone else. It is closed only
    // after the channel is, so the channel's whole life runs under the hold.
    const int holder = _wsopen(L"held", _O_RDONLY | _O_BINARY, _SH_DENYWR);
    ASSERT_GE(holder, 0);
    channels.open(1, "held");
    EXPECT_EQ(channels.readByte(1, 0), 5);
    EXPECT_THROW(channels.writeByte(1, 0, 1), Failure);
    channels.close(1);
    _close(holder);
    EXPECT_EQ(readFile("held"), Bytes{5});
}
#endif

// The window's texts are UTF-8: a name beyond ASCII is the same file for every channel
// operation as for the rest of the system (on Windows, whose names are UTF-16).
TEST_F(Channels, ANameBeyondAsciiIsOneFileThroughout) {
    // The std::string holds the UTF-8 bytes of the name spelled by the u8 literal below; open,
    // exists and remove all receive this narrow form.
    const std::string typed = "Einheiten-\xC3\xA4\xE2\x82\xAC.eqp";
    const std::filesystem::path onDisk(u8"Einheiten-\u00E4\u20AC.eqp");
    writeFile(onDisk, Bytes{7});
    channels.open(1, typed);
    EXPECT_EQ(channels.readByte(1, 0), 7);
    channels.writeByte(1, 1, 8);
    channels.close(1);
    EXPECT_EQ(readFile(onDisk), (Bytes{7, 8}));
    EXPECT_TRUE(ChannelTable::exists(typed));
    ChannelTable::remove(typed);
    // An empty folder shows that every operation hit the one file, and that remove deleted it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no file of another name was made";
}

TEST_F(Channels, DeleteRemovesAFileByName) {
    writeFile("169", Bytes{1});
    ChannelTable::remove("169");
    EXPECT_FALSE(std::filesystem::exists("169"));
}

} // namespace
} // namespace kavrell
