// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/channels.h"
#include "platform/paths.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kavrell {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

#ifndef _WIN32

// Elsewhere than on Windows a drive letter names a drive folder of a Wine prefix.
class Paths : public ::testing::Test {
  protected:
    // Builds a Wine drive c: whose folders and files have a fixed case on disk ("KV", "exe",
    // "DAT", "KAVREQUP.EQP"), each file one byte long, so paths typed in another case must be
    // matched to these names.
    Paths() {
        fs::create_directories(drive / "KV" / "DAT");
        fs::create_directories(drive / "KV" / "exe");
        test::writeFile(drive / "KV" / "DAT" / "KAVREQUP.EQP", {1});
        test::writeFile(drive / "KV" / "exe" / "kavrell.exe", {2});
    }
    // Declared first because members are set up in declaration order: prefix and drive are built
    // from the folder's path.
    test::TempFolder folder;
    fs::path prefix = folder.path() / "prefix";
    fs::path drive = prefix / "dosdevices" / "c:";
    // Points WINEPREFIX at the prefix above, so a drive letter "c:" resolves to its dosdevices/c:
    // folder.
    ScopedEnv wine{"WINEPREFIX", prefix.string()};
};

// Each typed folder or file name that exists takes its case on disk ("kv" becomes "KV", "EXE"
// becomes "exe"); "New.eqp" exists nowhere and keeps its typed case under the disk-cased folders;
// paths without a drive letter only have backslashes turned to slashes, and "168" stays as it is.
TEST_F(Paths, ResolveDriveLettersAndBackslashes) {
    const std::pair<const char*, fs::path> cases[] = {
        {"c:\\kv\\exe\\kavrell.exe", drive / "KV" / "exe" / "kavrell.exe"},
        {"C:\\KV\\EXE\\KAVRELL.EXE", drive / "KV" / "exe" / "kavrell.exe"},
        {"c:\\kv\\dat\\kavrequp.eqp", drive / "KV" / "DAT" / "KAVREQUP.EQP"},
        {"c:/kv/dat/kavrequp.eqp", drive / "KV" / "DAT" / "KAVREQUP.EQP"},
        {"c:\\kv\\dat\\New.eqp", drive / "KV" / "DAT" / "New.eqp"},
        {"sub\\file.eqp", "sub/file.eqp"},
        {"168", "168"},
        {"/tmp/x\\y", "/tmp/x/y"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(fs::path(resolvePath(text)), expected) << text;
}

// Channel 1 reads byte 0 of the fixture's file, the 1 written there; channel 2 creates a file that
// did not exist, inside the existing "DAT", named "Created.BIN" as typed.
TEST_F(Paths, ChannelsOpenTheResolvedFileAndCreateNewOnesWithTheTypedCase) {
    ChannelTable channels;
    channels.open(1, "c:\\kv\\dat\\kavrequp.eqp");
    EXPECT_EQ(channels.readByte(1, 0), 1);
    channels.open(2, "C:\\kv\\dat\\Created.BIN");
    EXPECT_TRUE(fs::exists(drive / "KV" / "DAT" / "Created.BIN"));
}

// With WINEPREFIX unset the prefix is HOME/.wine; the drive d: need not exist, and "game" is
// appended unchanged.
TEST(PathsWithoutPrefix, UseTheHomeWineFolder) {
    test::TempFolder home;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv noPrefix("WINEPREFIX", std::nullopt);
    EXPECT_EQ(fs::path(resolvePath("d:\\game")),
              home.path() / ".wine" / "dosdevices" / "d:" / "game");
}

#else

// On Windows the system knows drive letters and backslashes itself: a path is used as it stands,
// whatever WINEPREFIX says, and a new file keeps the case typed.
TEST(Paths, AreUsedAsTheyStandOnWindows) {
    test::TempFolder folder;
    fs::create_directories(folder.path() / "KV" / "DAT");
    test::writeFile(folder.path() / "KV" / "DAT" / "KAVREQUP.EQP", {1});
    ScopedEnv wine("WINEPREFIX", (folder.path() / "prefix").string());
    // Confirms the variable is set, so the unchanged results below show it is ignored.
    ASSERT_NE(std::getenv("WINEPREFIX"), nullptr);

    for (const char* text : {"c:\\kv\\dat\\kavrequp.eqp", "sub\\file.eqp", "C:/KV/x", "168"})
        EXPECT_EQ(resolvePath(text), text);

    const std::string absolute = (folder.path() / "kv" / "dat" / "kavrequp.eqp").string();
    // The temp folder's path starts with a drive letter followed by ":\", so channel 1 opens an
    // absolute Windows path.
    ASSERT_EQ(absolute.substr(1, 2), ":\\") << "a path with a drive letter";
    ChannelTable channels;
    channels.open(1, absolute);
    EXPECT_EQ(channels.readByte(1, 0), 1);
    // Reads the same byte 1 through a relative path in another case, which needs the current
    // folder to be the one holding "KV".
    channels.open(2, "kv\\dat\\kavrequp.eqp");
    EXPECT_EQ(channels.readByte(2, 0), 1);
    channels.open(3, "kv\\DAT\\Created.BIN");
    channels.closeAll();
    bool typedCase = false;
    // A listing is used instead of fs::exists, which on Windows finds a name in any case; only the
    // stored name shows the case kept.
    for (const auto& entry : fs::directory_iterator(folder.path() / "KV" / "DAT"))
        typedCase = typedCase || entry.path().filename() == "Created.BIN";
    EXPECT_TRUE(typedCase);
}

#endif

// The on-disk path follows in parentheses only when it is non-empty and differs from the typed
// name: "5" and "5" are equal, and an empty on-disk path adds nothing; with both empty only the
// description is left.
TEST(FileNames, NameThePathOnDiskOnlyWhereItDiffers) {
    EXPECT_EQ(describeFile("the game executable", "c:\\kv\\kavrell.exe", "/p/c:/kv/kavrell.exe"),
              "the game executable \"c:\\kv\\kavrell.exe\" (on disk \"/p/c:/kv/kavrell.exe\")");
    EXPECT_EQ(describeFile("list file 5", "5", "5"), "list file 5 \"5\"");
    EXPECT_EQ(describeFile("the equipment file", "u.eqp", ""), "the equipment file \"u.eqp\"");
    EXPECT_EQ(describeFile("the merged equipment file", "", ""), "the merged equipment file")
        << "a file held in memory has no path to name";
}

} // namespace
} // namespace kavrell
