// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "editors/program.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <filesystem>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

ProgramSettings settingsOf(QStringList arguments) {
    arguments.prepend(QStringLiteral("kavrell-editor"));
    QCommandLineParser parser;
    describeCommandLine(parser);
    EXPECT_TRUE(parser.parse(withListFolderValue(arguments))) << parser.errorText().toStdString();
    return settingsFrom(parser);
}

class CommandLine : public ::testing::Test {
  protected:
    TempFolder folder;
    ScopedEnv dataHome{"XDG_DATA_HOME", (folder.path() / "data").string()};
};

TEST_F(CommandLine, TheOptionsChooseTheListFolderAndTheCopies) {
    const fs::path own = folder.path() / "data" / "kavrell-editor" / "lists";
    const struct {
        QStringList arguments;
        fs::path listFolder;
        bool keepOriginals;
    } cases[] = {
        {{}, "", true},
        {{"--list-folder"}, own, true},
        {{"--list-folder=/srv/lists"}, "/srv/lists", true},
        {{"--list-folder", "/srv/lists"}, "/srv/lists", true},
        {{"--list-folder", "--no-originals"}, own, false},
        {{"--no-originals", "--list-folder"}, own, false},
        {{"--list-folder=work"}, "work", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments.join(' ').toStdString());
        const ProgramSettings settings = settingsOf(each.arguments);
        EXPECT_EQ(settings.listFolder, each.listFolder);
        EXPECT_EQ(settings.keepOriginals, each.keepOriginals);
    }
}

TEST_F(CommandLine, WithoutXdgDataHomeTheOwnFolderIsBelowTheHomeFolder) {
    ScopedEnv noDataHome{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv home{"HOME", folder.path().string()};
    EXPECT_EQ(settingsOf({"--list-folder"}).listFolder,
              folder.path() / ".local" / "share" / "kavrell-editor" / "lists");
}

TEST_F(CommandLine, ABareListFolderIsMadeWhenTheListsAreFirstWritten) {
    writeFile("units.eqp", namedUnits(3));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    RecordingReporter reporter;
    Program program(reporter, settingsOf({"--list-folder"}));
    program.window.setText({"filepath"}, "units.eqp");
    program.window.setText({"KAVREXE"}, "game.exe");
    for (const char* button : {"Command8", "Command10"})
        program.dispatcher.click({button});
    ASSERT_TRUE(reporter.failures.empty()) << reporter.failures[0];
    const fs::path own = folder.path() / "data" / "kavrell-editor" / "lists";
    EXPECT_EQ(readFile(own / "168"), listFile({unitSlot(168), unitSlot(1168), T}));
    EXPECT_FALSE(fs::exists("1"));
}

} // namespace
} // namespace kavrell::test
