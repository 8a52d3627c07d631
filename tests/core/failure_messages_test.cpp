// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"
#include "support/scoped_env.h"

#include "platform/failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// A failure names the game's file as the player knows it, the path as typed, the path on
// disk where that differs, and the reason; never a channel number.
class FailureMessages : public ProgramTest {
  protected:
    [[nodiscard]] std::string onlyFailure() const {
        EXPECT_EQ(reporter.failures.size(), 1u);
        return reporter.failures.empty() ? "" : reporter.failures[0];
    }
};

// The system's words for the reason: the C library's. Linux's are checked word for word; on
// Windows they are whatever its C runtime says for the same error.
std::string reason([[maybe_unused]] int error, [[maybe_unused]] const char* linuxText) {
#ifdef _WIN32
    return std::strerror(error);
#else
    return linuxText;
#endif
}

#ifndef _WIN32
// Only elsewhere than on Windows is a drive letter looked up in a Wine prefix.
TEST_F(FailureMessages, AFileUnderTheWinePrefixIsNamedAsTypedAndAsLookedFor) {
    const fs::path prefix = folder.path() / "prefix";
    fs::create_directories(prefix / "dosdevices" / "c:");
    ScopedEnv wine("WINEPREFIX", prefix.string());
    type("filepath", "c:\\kv\\dat\\kavrequp.eqp");
    click("openfile");
    const std::string onDisk =
        (prefix / "dosdevices" / "c:" / "kv" / "dat" / "kavrequp.eqp").string();
    EXPECT_EQ(onlyFailure(),
              "Cannot open the equipment file \"c:\\kv\\dat\\kavrequp.eqp\" (on disk \"" + onDisk +
                  "\"): " + reason(ENOENT, "No such file or directory") + ".");
}
#else
// On Windows the path is the one on disk: it is named once.
TEST_F(FailureMessages, AMissingFileIsNamedAsTyped) {
    type("filepath", "kv\\dat\\kavrequp.eqp");
    click("openfile");
    EXPECT_EQ(onlyFailure(), "Cannot open the equipment file \"kv\\dat\\kavrequp.eqp\": " +
                                 reason(ENOENT, "No such file or directory") + ".");
}
#endif

TEST_F(FailureMessages, AListFileIsNamedByItsNumber) {
    writeFile("units.eqp", namedUnits(10));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    fs::create_directory("50");
    click(controls::fullEditorButton);
    click(controls::readFilesButton);
    EXPECT_EQ(onlyFailure(),
              "Cannot open list file 50 \"50\": " + reason(EISDIR, "Is a directory") + ".");
}

TEST_F(FailureMessages, AFileUsedAfterItsCloseIsNamedToo) {
    ChannelTable channels;
    channels.open(5, "game.exe", "the game executable");
    channels.close(5);
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { (void)channels.readByte(5, 0); },
         "Cannot read the game executable \"game.exe\": it is not open."},
        {[&] { channels.writeByte(7, 0, 1); }, "Cannot write a file: no file is open for it."},
        {[&] {
             channels.open(1, "units.eqp", "the equipment file");
             (void)channels.readByte(1, -48);
         },
         "Cannot read the equipment file \"units.eqp\": the place -48 lies before the start of the "
         "file."},
        {[&] { channels.open(1, "other.eqp", "the equipment file"); },
         "Cannot open the equipment file \"other.eqp\": the equipment file \"units.eqp\" is still "
         "open."},
        {[&] { ChannelTable::remove("169", "list file 169"); },
         "Cannot delete list file 169 \"169\": there is no such file."},
    };
    for (const auto& [failing, message] : cases) {
        try {
            failing();
            ADD_FAILURE() << "no failure: " << message;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), message);
        }
    }
}

TEST_F(FailureMessages, ADamagedCountNamesTheFileItsPathOnDiskAndTheBytes) {
    writeFile("units.eqp", Bytes{0xff, 0xff});
    writeFile("game.exe", gameWithLists(fullTableLists()));
    const std::string damaged =
        "The unit count of the equipment file \"units.eqp\" (on disk \"" +
        (fs::current_path() / "units.eqp").string() +
        "\") holds the bytes ff ff, but a count's second byte is below 128: the file is damaged "
        "or is no equipment file";
    click("openfile");
    EXPECT_EQ(onlyFailure(), damaged);
    reporter.failures.clear();
    click(controls::fullEditorButton);
    click(controls::readFilesButton);
    EXPECT_EQ(onlyFailure(), damaged) << "Read Files names it alike";
}

TEST_F(FailureMessages, ANumberFailureNamesTheBoxAndTheValue) {
    writeFile("units.eqp", namedUnits(10));
    click("openfile");
    type("WART", "abc", 7);
    click("SAVEUN");
    EXPECT_EQ(onlyFailure(), "\"abc\" in Soft Attack is not a number");
}

} // namespace
} // namespace kavrell::test
