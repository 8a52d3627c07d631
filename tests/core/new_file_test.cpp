// SPDX-License-Identifier: GPL-3.0-or-later
// A new file written durably: under a temporary name, flushed, renamed. Whatever stops it, the
// name holds the whole file or what it held before, and no temporary file is left.
#include "platform/failure.h"
#include "platform/new_file.h"
#include "platform/write_faults.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kavrell {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

const Bytes kBytes = [] {
    Bytes bytes(3000);
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<std::uint8_t>(at * 13);
    return bytes;
}();

class NewFile : public ::testing::Test {
  protected:
    ~NewFile() override { disarmWriteFault(); }
    TempFolder folder;
};

TEST_F(NewFile, WritesTheFileUnderItsNameAndLeavesNoTemporaryOne) {
    const struct {
        const char* name;
        void (*before)();
    } cases[] = {
        {"nothing there", [] {}},
        {"a leftover of a write cut short",
         [] {
             writeFile("out.tmp", {1, 2});
         }},
        {"a read-only leftover",
         [] {
             writeFile("out.tmp", {1, 2});
             fs::permissions("out.tmp", fs::perms::owner_read);
         }},
        {"a file under the name, replaced whole", [] { writeFile("out", Bytes(5000, 7)); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        folder.empty();
        each.before();
        writeNewFileDurably("out", "the file \"out\"", kBytes);
        EXPECT_EQ(readFile("out"), kBytes);
        EXPECT_FALSE(fs::exists("out.tmp"));
    }
}

TEST_F(NewFile, TakesThePermissionsAsked) {
    writeNewFileDurably("out", "the file \"out\"", kBytes,
                        fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(fs::status("out").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(readFile("out"), kBytes);
}

// A full disk at every byte: the name holds nothing, or what it held, and no temporary file.
TEST_F(NewFile, AFullDiskAtEveryByteLeavesNothingHalfMadeUnderTheName) {
    for (const bool existed : {false, true}) {
        long long mark = 0;
        for (;; ++mark) {
            ASSERT_LT(mark, 10000) << "the write never ends";
            folder.empty();
            if (existed)
                writeFile("out", {9, 9, 9});
            armWriteFault(mark, WriteFault::DiskFull);
            std::string message;
            try {
                writeNewFileDurably("out", "the file \"out\"", kBytes);
            } catch (const Failure& failure) {
                message = failure.what();
            }
            disarmWriteFault();
            if (message.empty())
                break;
            EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
            EXPECT_NE(message.find("the file \"out\""), std::string::npos) << message;
            EXPECT_FALSE(fs::exists("out.tmp")) << mark;
            if (existed)
                EXPECT_EQ(readFile("out"), (Bytes{9, 9, 9})) << mark;
            else
                EXPECT_FALSE(fs::exists("out")) << mark;
        }
        EXPECT_EQ(readFile("out"), kBytes);
        EXPECT_GT(mark, 0);
    }
}

#ifndef _WIN32 // Windows gives links to administrators only
// A link under the temporary name is never followed: what it leads to stays as it was.
TEST_F(NewFile, ALinkUnderTheTemporaryNameIsRefusedAndKept) {
    writeFile("elsewhere", {5});
    fs::create_symlink("elsewhere", "out.tmp");
    EXPECT_THROW(writeNewFileDurably("out", "the file \"out\"", kBytes), Failure);
    EXPECT_EQ(readFile("elsewhere"), (Bytes{5}));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("out.tmp")));
    EXPECT_FALSE(fs::exists("out"));
}
#endif

} // namespace
} // namespace kavrell
