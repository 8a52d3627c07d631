// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "editors/program.h"
#include "support/child_process.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// Parses as the editor would, with the program name put first as the argv[0] the parser skips. A
// parse error fails the test with Qt's message, but the settings made from the parser are still
// returned.
ProgramSettings settingsOf(QStringList arguments) {
    arguments.prepend(QStringLiteral("kavrell-editor"));
    QCommandLineParser parser;
    describeCommandLine(parser);
    EXPECT_TRUE(parser.parse(withListFolderValue(arguments))) << parser.errorText().toStdString();
    return settingsFrom(parser);
}

// Each test runs in a fresh folder that is the current directory. XDG_DATA_HOME points at its
// "data" subfolder, so the editor's own list folder lands inside it.
class CommandLine : public ::testing::Test {
  protected:
    TempFolder folder;
    // Members are built in the order declared, so folder already exists when dataHome reads its
    // path.
    ScopedEnv dataHome{"XDG_DATA_HOME", (folder.path() / "data").string()};
};

TEST_F(CommandLine, TheOptionsChooseTheListFolderAndTheCopies) {
    // A bare --list-folder means the editor's own folder, here XDG_DATA_HOME/kavrell-editor/lists.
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
    // No options give an empty list folder. A bare --list-folder followed by another option takes
    // the own folder rather than that option as its value. A relative path such as "work" is kept
    // as written.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments.join(' ').toStdString());
        const ProgramSettings settings = settingsOf(each.arguments);
        EXPECT_EQ(settings.listFolder, each.listFolder);
        EXPECT_EQ(settings.keepOriginals, each.keepOriginals);
    }
}

TEST_F(CommandLine, WithoutXdgDataHomeTheOwnFolderIsBelowTheHomeFolder) {
    // With XDG_DATA_HOME removed, the data home falls back to HOME/.local/share, as the XDG base
    // directory rules say.
    ScopedEnv noDataHome{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv home{"HOME", folder.path().string()};
    EXPECT_EQ(settingsOf({"--list-folder"}).listFolder,
              folder.path() / ".local" / "share" / "kavrell-editor" / "lists");
}

// The list folder is not made at start; it is made at the first write.
TEST_F(CommandLine, ABareListFolderIsMadeWhenTheListsAreFirstWritten) {
    writeFile("units.eqp", namedUnits(3));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    RecordingReporter reporter;
    Program program(reporter, settingsOf({"--list-folder"}));
    program.window.setText({"filepath"}, "units.eqp");
    program.window.setText({"KAVREXE"}, "game.exe");
    // Opening the full editor and then reading the files writes the lists, so the own folder must
    // exist by then.
    for (ControlId button : {controls::fullEditorButton, controls::readFilesButton})
        program.dispatcher.click({button});
    // failures[0] is streamed only when the assertion fails, that is, only when there is a first
    // failure.
    ASSERT_TRUE(reporter.failures.empty()) << reporter.failures[0];
    const fs::path own = folder.path() / "data" / "kavrell-editor" / "lists";
    // List file "168" holds units 168 and 1168 and then the end.
    EXPECT_EQ(readFile(own / "168"), listFile({unitSlot(168), unitSlot(1168), T}));
    // Nothing lands under a relative name in the current directory, which is the test folder.
    EXPECT_FALSE(fs::exists("1"));
}

// Qt's own options stay Qt's: the editor reads its command line before QApplication takes them.
TEST_F(CommandLine, TheWindowSystemsOptionsAreLeftToQt) {
    // Options Qt reads take their values with them ("offscreen", ":1"). Everything after "--" is
    // left as it stands, so the last "-platform" stays.
    const QStringList arguments{
        "kavrell-editor", "-platform", "offscreen", "--no-originals", "-style=fusion", "--reverse",
        "--display",      ":1",        "--",        "-platform"};
    EXPECT_EQ(withoutWindowSystemOptions(arguments),
              (QStringList{"kavrell-editor", "--no-originals", "--", "-platform"}));
    // Unknown options, and forms Qt does not take such as "-reverse=1", are left for the editor's
    // own parser to reject.
    EXPECT_EQ(withoutWindowSystemOptions({"kavrell-editor", "--bogus", "-reverse=1"}),
              (QStringList{"kavrell-editor", "--bogus", "-reverse=1"}));
}

// kavrell-editor as a user starts it: a mistake on its command line gets its message and
// status 1 whether there is a display or not, and no window is opened for it; Qt's own options
// still work.
TEST_F(CommandLine, AMistakeIsStatusOneWithADisplayAndWithout) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* saying;
    } cases[] = {
        {{"--bogus"}, 1, "Unknown option 'bogus'"},
        {{"units.eqp"}, 1, "Unexpected argument 'units.eqp'"},
        {{"--list-folder", "lists", "extra"}, 1, "Unexpected argument 'extra'"},
        {{"-platform", "offscreen", "--bogus"}, 1, "Unknown option 'bogus'"},
        {{"-platform", "offscreen", "--version"}, 0, "kavrell-editor "},
    };
    for (const bool display : {false, true}) {
        // In the true round, QT_QPA_PLATFORM=offscreen gives Qt a platform. With DISPLAY and
        // WAYLAND_DISPLAY both removed, the false round has no display at all.
        ScopedEnv platform{"QT_QPA_PLATFORM",
                           display ? std::optional<std::string>("offscreen") : std::nullopt};
        ScopedEnv x{"DISPLAY", std::nullopt};
        ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
        for (const auto& each : cases) {
            SCOPED_TRACE((display ? "with a display: " : "without one: ") + each.arguments[0] +
                         " ... " + each.arguments.back());
            // Runs the built editor with its output in editor.out in the test folder. The
            // --version case must end with status 0 and print the program's name.
            ChildProcess editor(KAVRELL_EDITOR_PROGRAM, each.arguments, "editor.out");
            const ChildProcess::Ending ending = editor.wait();
            std::ostringstream said;
            // Reads the whole output file into the string stream at once.
            said << std::ifstream("editor.out").rdbuf();
            EXPECT_FALSE(ending.killed);
            EXPECT_EQ(ending.status, each.status) << said.str();
            EXPECT_NE(said.str().find(each.saying), std::string::npos) << said.str();
        }
    }
}

} // namespace
} // namespace kavrell::test
