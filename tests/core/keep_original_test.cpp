// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keep_original.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kavrell {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Members are built before the constructor body runs, so folder exists when kavrell.exe is written
// with the bytes 1, 2, 3; the tests use the bare name and folder.path() / name for the same file.
class KeepOriginal : public ::testing::Test {
  protected:
    KeepOriginal() { writeFile("kavrell.exe", {1, 2, 3}); }
    TempFolder folder;
};

TEST_F(KeepOriginal, CopiesTheFileOnceBesideIt) {
    // An empty optional means success; a value would be the message saying why no copy was made.
    EXPECT_EQ(keepOriginal(folder.path() / "kavrell.exe"), std::nullopt);
    EXPECT_EQ(readFile("kavrell.exe.orig"), (Bytes{1, 2, 3}));
    // Changing the file to {9} shows whether a second call would copy it again.
    writeFile("kavrell.exe", {9});
    EXPECT_EQ(keepOriginal("kavrell.exe"), std::nullopt);
    EXPECT_EQ(readFile("kavrell.exe.orig"), (Bytes{1, 2, 3})) << "an existing copy stays";
    // The copy is built under the name with .tmp added, which must be gone once the call succeeds.
    EXPECT_FALSE(fs::exists("kavrell.exe.orig.tmp"));
}

// A writer that holds the bytes it read under its lock hands them over instead of a second read;
// the copy takes the file's permissions as a read copy does.
TEST_F(KeepOriginal, TheBytesInHandAreCopiedOnceWithTheFilesPermissions) {
    // Owner read and write only, so the permissions compared below differ from a default mode.
    fs::permissions("kavrell.exe", fs::perms::owner_read | fs::perms::owner_write);
    const Bytes asRead{1, 2, 3};
    // The second argument is the bytes in hand; these, not a fresh read, become the copy.
    EXPECT_EQ(keepOriginal("kavrell.exe", asRead), std::nullopt);
    EXPECT_EQ(readFile("kavrell.exe.orig"), asRead);
    // Windows derives the execute bits from the name's extension, so only the others compare.
    const auto withoutExecute = [](const char* name) {
        return fs::status(name).permissions() &
               ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    };
    EXPECT_EQ(withoutExecute("kavrell.exe.orig"), withoutExecute("kavrell.exe"));
    // Other bytes in hand do not replace a copy that already exists.
    EXPECT_EQ(keepOriginal("kavrell.exe", Bytes{7}), std::nullopt);
    EXPECT_EQ(readFile("kavrell.exe.orig"), asRead) << "an existing copy stays";
    // Bytes in hand do not make a copy of a file that is not there.
    EXPECT_EQ(keepOriginal("kavrequp.eqp", Bytes{7}), std::nullopt);
    EXPECT_FALSE(fs::exists("kavrequp.eqp.orig")) << "a missing file has nothing to keep";
}

TEST_F(KeepOriginal, AMissingFileHasNothingToKeep) {
    EXPECT_EQ(keepOriginal("kavrequp.eqp"), std::nullopt);
    EXPECT_FALSE(fs::exists("kavrequp.eqp.orig"));
}

TEST_F(KeepOriginal, ACopyCutShortBeforeItWasRenamedIsMadeAnew) {
    // A leftover temporary holding {1} must be replaced by the file's bytes, not renamed as it
    // stands.
    writeFile("kavrell.exe.orig.tmp", {1});
    EXPECT_EQ(keepOriginal("kavrell.exe"), std::nullopt);
    EXPECT_EQ(readFile("kavrell.exe.orig"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists("kavrell.exe.orig.tmp"));
}

// What is in the way belongs to the player: it stays, no copy is made, and the reason names it.
TEST_F(KeepOriginal, AStaleCopyBesideAKeptOriginalIsRemovedAndTheOriginalKept) {
    writeFile("kavrell.exe", {1, 2, 3});
    writeFile("kavrell.exe.orig", {9, 9});
    writeFile("kavrell.exe.orig.tmp", {9});
    // The .orig already present is kept even though it differs from the file, while the leftover
    // .tmp beside it is deleted.
    EXPECT_EQ(keepOriginal("kavrell.exe"), std::nullopt);
    EXPECT_FALSE(fs::exists("kavrell.exe.orig.tmp"));
    EXPECT_EQ(readFile("kavrell.exe.orig"), (Bytes{9, 9}));
}

TEST_F(KeepOriginal, SomethingThatIsNoFileInTheWayOfTheCopyIsNamedAndKept) {
    const struct {
        const char* name;
        const char* inTheWay;
        // The captureless lambdas below convert to this plain function pointer.
        void (*make)(const char*);
    } cases[] = {
        {"a folder named as the copy", "kavrell.exe.orig",
         [](const char* at) { fs::create_directory(at); }},
#ifndef _WIN32 // Windows gives links to administrators only
        {"a link to nothing named as the copy", "kavrell.exe.orig",
         [](const char* at) { fs::create_symlink("missing/kavrell.exe", at); }},
#endif
        {"a folder under the copy's temporary name", "kavrell.exe.orig.tmp",
         [](const char* at) { fs::create_directory(at); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case starts from an emptied folder, so the obstacle of one case cannot meet the
        // next.
        folder.empty();
        writeFile("kavrell.exe", {1, 2, 3});
        each.make(each.inTheWay);
        const std::optional<std::string> problem = keepOriginal("kavrell.exe");
        ASSERT_TRUE(problem.has_value());
        // The message must quote the obstacle's name, e.g. "kavrell.exe.orig" is in the way.
        EXPECT_NE(problem->find("\"" + std::string(each.inTheWay) + "\" is in the way"),
                  std::string::npos)
            << *problem;
        EXPECT_FALSE(fs::is_regular_file("kavrell.exe.orig"));
        // symlink_status does not follow links, so a link to nothing still counts as present and
        // kept.
        EXPECT_TRUE(fs::exists(fs::symlink_status(each.inTheWay)));
    }
}

} // namespace
} // namespace kavrell
