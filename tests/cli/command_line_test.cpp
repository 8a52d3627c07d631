// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"
#include "cli/picture_png.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kavrell::data {
namespace {

// Quoting shows an empty path as "", which cannot be mistaken for "-", meaning not given.
std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// A file given, or "-" for none.
std::string given(const std::optional<std::string>& path) {
    return path ? quoted(*path) : "-";
}

// An absent pair prints "- -", so the pairs that follow keep their places in the line.
std::string given(const std::optional<FilePair>& pair) {
    return pair ? quoted(pair->first) + " " + quoted(pair->second) : "- -";
}

std::string given(const std::optional<FileTriple>& triple) {
    return triple ? quoted(triple->base) + " " + quoted(triple->ours) + " " + quoted(triple->theirs)
                  : "- - -";
}

// A flag appears, with its leading space, only when set, so a line shows only what differs from
// the default.
std::string flag(bool set, const char* name) {
    return set ? std::string(" ") + name : "";
}

// A tab prints as "tab", so "--separator tab" and a literal tab give the same line.
std::string separatorGiven(char separator) {
    return separator == '\t' ? " --separator tab" : std::string(" --separator ") + separator;
}

// An export's style, as the options that ask for it: nothing for the default.
std::string style(const CsvStyle& csv) {
    // A comma is the default and prints nothing. --bom always follows the separator, which is why
    // a case reads "--json --bom".
    return (csv.separator == ',' ? "" : separatorGiven(csv.separator)) +
           flag(csv.byteOrderMark, "--bom");
}

// For the imports the separator is optional: absent means it is found from the header, and nothing
// is printed.
std::string separator(const std::optional<char>& given) {
    return given ? separatorGiven(*given) : "";
}

// Commands that only note what they were given, as one line, and find something (status 1).
struct RecordedCommands {
    // The line of the last command run; it stays empty when none ran.
    std::string chosen;
    // Each lambda captures this, so a RecordedCommands must be used where it was built: a copy's
    // commands would still write to the original's chosen.
    Commands commands{
        .units =
            [this](const UnitsOptions& o) {
                // The equipment path is always quoted, so a units command with no path shows "".
                return note("units " + quoted(o.equipment) + flag(o.json, "--json") + style(o.csv));
            },
        .lists =
            [this](const ListsOptions& o) {
                return note("lists " + quoted(o.game) + " " + given(o.equipment) +
                            flag(o.json, "--json") + style(o.csv));
            },
        .check =
            [this](const CheckOptions& o) {
                return note("check " + given(o.equipment) + " " + given(o.game) +
                            flag(o.json, "--json"));
            },
        .diff =
            [this](const DiffOptions& o) {
                // names is the one equipment file given beside --exe. It names the lists' units
                // and is not compared.
                return note("diff " + given(o.equipment) + " " + given(o.game) +
                            (o.names ? " names " + quoted(*o.names) : "") + flag(o.json, "--json"));
            },
        .importUnits =
            [this](const ImportUnitsOptions& o) {
                return note("import-units " + quoted(o.csv) + " " + quoted(o.equipment) +
                            flag(o.dryRun, "--dry-run") + flag(!o.keepOriginals, "--no-originals") +
                            separator(o.separator));
            },
        .importLists =
            [this](const ImportListsOptions& o) {
                return note("import-lists " + quoted(o.csv) + " " + quoted(o.game) + " " +
                            given(o.equipment) + flag(o.dryRun, "--dry-run") +
                            flag(!o.keepOriginals, "--no-originals") + separator(o.separator));
            },
        .picture =
            [this](const PictureOptions& o) {
                return note("picture " + quoted(o.game) + " " + quoted(o.output));
            },
        .merge =
            [this](const MergeOptions& o) {
                // Each output gets its own " -o", in the order given.
                std::string line = "merge " + given(o.equipment) + " " + given(o.game);
                for (const std::string& output : o.outputs)
                    line += " -o " + quoted(output);
                if (o.choices.prefer)
                    line += " prefer " + std::string(sideName(*o.choices.prefer));
                return note(line + flag(o.choices.appendBoth, "--append-both") +
                            flag(o.dryRun, "--dry-run") + flag(!o.keepOriginals, "--no-originals") +
                            flag(o.json, "--json"));
            },
        .modMake =
            [this](const ModMakeOptions& o) {
                // The two optional pairs print as four fields, "- - - -" when neither is given.
                return note("mod make " + given(o.equipment) + " " + given(o.game) + " -o " +
                            quoted(o.output) + " name " + quoted(o.name) + " description " +
                            quoted(o.description));
            },
        .modApply =
            [this](const ModApplyOptions& o) {
                std::string line = "mod apply";
                // Mods are listed in the order given, the order they are applied.
                for (const std::string& mod : o.mods)
                    line += " " + quoted(mod);
                return note(line + " " + given(o.equipment) + " " + given(o.game) +
                            flag(o.laterWins, "--later-wins") + flag(o.dryRun, "--dry-run") +
                            flag(!o.keepOriginals, "--no-originals") + flag(o.json, "--json"));
            },
        .modStatus =
            [this](const ModStatusOptions& o) {
                return note("mod status " + given(o.equipment) + " " + given(o.game) +
                            flag(o.json, "--json"));
            },
        .modRemove =
            [this](const ModRemoveOptions& o) {
                return note("mod remove " + quoted(o.name) + " " + given(o.equipment) + " " +
                            given(o.game) + flag(o.force, "--force") + flag(o.dryRun, "--dry-run") +
                            flag(o.json, "--json"));
            },
    };

    // Returns 1 so the test can check that runCommandLine passes on a command's own status.
    int note(std::string line) {
        chosen = std::move(line);
        return 1;
    }
};

// Status 2 with an empty chosen is a usage mistake caught before any command runs. Status 0 is
// help or version.
TEST(CommandLine, ArgumentsChooseTheCommandItsFilesAndTheExitStatus) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* chosen; // what the command was given; empty when none ran
    } cases[] = {
        {{"units"}, 1, "units \"\""},
        {{"units", "u.eqp", "--json"}, 1, "units \"u.eqp\" --json"},
        {{"lists", "g.exe", "--equipment", "u.eqp"}, 1, "lists \"g.exe\" \"u.eqp\""},
        {{"lists"}, 1, "lists \"\" -"},
        // the exports: comma and no byte-order mark unless asked; the separator as itself or "tab"
        {{"units", "--separator", ";", "--bom"}, 1, "units \"\" --separator ; --bom"},
        {{"lists", "--separator", "tab"}, 1, "lists \"\" - --separator tab"},
        {{"lists", "--separator", "\t"}, 1, "lists \"\" - --separator tab"},
        {{"lists", "--separator", "\t", "--separator", ","}, 2, ""},
        {{"units", "--separator", "|"}, 2, ""},
        {{"units", "--separator", ";;"}, 2, ""},
        {{"units", "--bom", "--json"}, 1, "units \"\" --json --bom"},
        // check: neither file checks both at the game's own paths; one given checks it alone
        {{"check"}, 1, "check \"\" \"\""},
        {{"check", "--json"}, 1, "check \"\" \"\" --json"},
        {{"check", "--exe", "g.exe"}, 1, "check - \"g.exe\""},
        {{"check", "--equipment", "u.eqp"}, 1, "check \"u.eqp\" -"},
        {{"check", "--equipment", "u.eqp", "--exe", "g.exe"}, 1, "check \"u.eqp\" \"g.exe\""},
        // diff: pairs of OLD NEW, at least one of them
        {{"diff", "--equipment", "a.eqp", "b.eqp"}, 1, "diff \"a.eqp\" \"b.eqp\" - -"},
        {{"diff", "--exe", "a.exe", "b.exe", "--equipment", "a.eqp", "b.eqp", "--json"},
         1,
         "diff \"a.eqp\" \"b.eqp\" \"a.exe\" \"b.exe\" --json"},
        // diff: one equipment file beside --exe names the lists' units; alone it compares nothing
        {{"diff", "--exe", "a.exe", "b.exe", "--equipment", "u.eqp"},
         1,
         "diff - - \"a.exe\" \"b.exe\" names \"u.eqp\""},
        {{"diff", "--equipment", "a.eqp", "b.eqp", "c.eqp"}, 2, ""},
        {{"diff"}, 2, ""},
        {{"diff", "--json"}, 2, ""},
        {{"diff", "--equipment", "a.eqp"}, 2, ""},
        {{"diff", "--exe", "a.exe", "b.exe", "c.exe"}, 2, ""},
        {{"import-units", "m.csv"}, 1, "import-units \"m.csv\" \"\""},
        {{"import-units", "m.csv", "u.eqp", "--dry-run", "--no-originals"},
         1,
         "import-units \"m.csv\" \"u.eqp\" --dry-run --no-originals"},
        {{"import-units"}, 2, ""},
        // the imports find the separator from the header unless it is given
        {{"import-units", "m.csv", "--separator", ";"},
         1,
         "import-units \"m.csv\" \"\" --separator ;"},
        {{"import-units", "m.csv", "--bom"}, 2, ""},
        {{"import-lists", "l.csv", "--separator", "tab"},
         1,
         "import-lists \"l.csv\" \"\" - --separator tab"},
        {{"check", "--separator", ";"}, 2, ""},
        {{"import-lists", "l.csv", "g.exe", "--equipment", "u.eqp"},
         1,
         "import-lists \"l.csv\" \"g.exe\" \"u.eqp\""},
        {{"import-lists", "l.csv", "--dry-run"}, 1, "import-lists \"l.csv\" \"\" - --dry-run"},
        {{"picture", "-o", "t.png"}, 1, "picture \"\" \"t.png\""},
        {{"picture", "g.exe", "--output", "t.svg"}, 1, "picture \"g.exe\" \"t.svg\""},
        {{"picture", "g.exe"}, 2, ""},
        // merge: triples of BASE OURS THEIRS, at least one of them
        {{"merge", "--equipment", "b.eqp", "o.eqp", "t.eqp"},
         1,
         "merge \"b.eqp\" \"o.eqp\" \"t.eqp\" - - -"},
        {{"merge", "--exe", "b.exe", "o.exe", "t.exe", "-o", "m.exe", "--prefer", "theirs",
          "--dry-run", "--json"},
         1,
         "merge - - - \"b.exe\" \"o.exe\" \"t.exe\" -o \"m.exe\" prefer theirs --dry-run --json"},
        {{"merge", "--equipment", "b.eqp", "o.eqp", "t.eqp", "--exe", "b.exe", "o.exe", "t.exe",
          "--output", "m.eqp", "m.exe", "--prefer", "ours", "--append-both", "--no-originals"},
         1,
         "merge \"b.eqp\" \"o.eqp\" \"t.eqp\" \"b.exe\" \"o.exe\" \"t.exe\" -o \"m.eqp\" "
         "-o \"m.exe\" prefer ours --append-both --no-originals"},
        {{"merge"}, 2, ""},
        {{"merge", "--json"}, 2, ""},
        {{"merge", "--equipment", "b.eqp", "o.eqp"}, 2, ""},
        {{"merge", "--exe", "b.exe", "o.exe", "t.exe", "--prefer", "mine"}, 2, ""},
        {{"merge", "--exe", "b.exe", "o.exe", "t.exe", "-o", "a", "b", "c"}, 2, ""},
        // mod: make from pairs (or the .orig files), apply in the order given, status, remove
        {{"mod", "make", "-o", "m.json", "--name", "Mine"},
         1,
         "mod make - - - - -o \"m.json\" name \"Mine\" description \"\""},
        {{"mod", "make", "--exe", "a.exe", "b.exe", "-o", "m.json", "--name", "M", "--description",
          "Tanks"},
         1,
         "mod make - - \"a.exe\" \"b.exe\" -o \"m.json\" name \"M\" description \"Tanks\""},
        {{"mod", "apply", "b.json", "a.json", "--later-wins", "--exe", "x.exe", "--dry-run"},
         1,
         "mod apply \"b.json\" \"a.json\" - \"x.exe\" --later-wins --dry-run"},
        {{"mod", "status", "--equipment", "k.eqp", "--json"}, 1, "mod status \"k.eqp\" - --json"},
        {{"mod", "remove", "Mine", "--force"}, 1, "mod remove \"Mine\" - - --force"},
        {{"mod"}, 2, ""},
        {{"mod", "make", "--name", "M"}, 2, ""},
        {{"mod", "apply"}, 2, ""},
        {{"mod", "remove"}, 2, ""},
        {{}, 2, ""},
        {{"frobnicate"}, 2, ""},
        {{"units", "a.eqp", "b.eqp"}, 2, ""},
        {{"--help"}, 0, ""},
        {{"check", "--help"}, 0, ""},
        {{"--version"}, 0, ""},
    };
    // Joins the arguments into the trace line, so a failure names its case.
    for (const auto& each : cases) {
        std::string line;
        for (const std::string& argument : each.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        // A fresh recorder for each case, so a line chosen in one case never counts in the next.
        RecordedCommands recorded;
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(runCommandLine(each.arguments, recorded.commands, out, errors), each.status);
        EXPECT_EQ(recorded.chosen, each.chosen);
        // Only status 2 writes to the error stream. Help, version and commands that ran write
        // nothing there.
        EXPECT_EQ(errors.str().empty(), each.status != 2) << errors.str();
    }
}

TEST(CommandLine, HelpAndVersionGoToTheOutputAndAFailingCommandToTheErrors) {
    std::ostringstream out;
    std::ostringstream errors;
    // Default Commands are enough here, since help, version and a usage mistake never call a
    // command.
    EXPECT_EQ(runCommandLine({"--version"}, {}, out, errors), 0);
    // rfind from position 0 checks that the output begins with "kavrell-data ".
    EXPECT_EQ(out.str().rfind("kavrell-data ", 0), 0u) << out.str();
    out.str("");
    EXPECT_EQ(runCommandLine({"diff", "--help"}, {}, out, errors), 0);
    EXPECT_NE(out.str().find("OLD NEW game executables"), std::string::npos) << out.str();
    // errors is not cleared first, but find only needs the text to appear somewhere.
    EXPECT_EQ(runCommandLine({"diff"}, {}, out, errors), 2);
    EXPECT_NE(errors.str().find("give --equipment OLD NEW, --exe OLD NEW or both"),
              std::string::npos)
        << errors.str();

    // Only units is set. A Failure it throws comes out as "kavrell-data: " and its message, with
    // status 2.
    Commands failing;
    failing.units = [](const UnitsOptions&) -> int { throw Failure("Cannot read it."); };
    // Cleared, so the equality below sees only the failure's message.
    errors.str("");
    EXPECT_EQ(runCommandLine({"units"}, failing, out, errors), 2);
    EXPECT_EQ(errors.str(), "kavrell-data: Cannot read it.\n");
}

// The Windows build writes the picture as SVG only, and its help offers nothing more.
TEST(CommandLine, HelpOffersOnlyThePicturesThisBuildCanDraw) {
    // Both the general help and picture's own help must agree with what this build can draw.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"picture", "--help"}}) {
        std::ostringstream out;
        std::ostringstream errors;
        ASSERT_EQ(runCommandLine(arguments, {}, out, errors), 0);
        EXPECT_NE(out.str().find("SVG"), std::string::npos) << out.str();
        // PNG counts as offered whether the help names it or its extension; either must match
        // canDrawPng().
        const bool png = out.str().find("PNG") != std::string::npos ||
                         out.str().find(".png") != std::string::npos;
        EXPECT_EQ(png, canDrawPng()) << out.str();
    }
}

} // namespace
} // namespace kavrell::data
