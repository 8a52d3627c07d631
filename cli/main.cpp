// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data: the units and purchase lists of the game's files as CSV and JSON, imports with
// validation, a check of a game's data, a diff of two versions, and a picture of the table.

#include "commands.h"
#include "picture_png.h"
#include "platform/failure.h"

#include <CLI/CLI.hpp>

#include <iostream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace kavrell::data;

constexpr const char* kDescription =
    "Reads, checks, compares and imports the data of the war game Kavrell: the unit records of\n"
    "the equipment file and the purchase lists inside the game executable.\n\n"
    "A file left out takes the game's own path, c:\\kv\\dat\\kavrequp.eqp or "
    "c:\\kv\\exe\\kavrell.exe.\n"
    "Paths that begin with a drive letter are looked up under the drive folders of a Wine prefix,\n"
    "$WINEPREFIX/dosdevices/c: (~/.wine when WINEPREFIX is not set), names matched without regard\n"
    "to case.\n\n"
    "Exit status: 0 done, 1 found something (a problem, a difference), 2 could not do it.";

struct Arguments {
    std::string equipment;
    std::string game;
    std::string csv;
    std::string output;
    std::vector<std::string> equipmentPair;
    std::vector<std::string> gamePair;
    std::string equipmentOption;
    std::string gameOption;
    bool json = false;
    bool dryRun = false;
    bool noOriginals = false;
};

std::optional<std::string> given(const CLI::Option* option, const std::string& value) {
    return option->count() > 0 ? std::optional<std::string>(value) : std::nullopt;
}

// The arguments as UTF-8. Windows hands a program's narrow arguments over in its ANSI code page,
// which cannot hold every name, so there they are taken from the wide command line.
void parse(CLI::App& app, int argc, char* argv[]) {
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int at = count - 1; at >= 1; --at) { // CLI11 takes them last first
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, wide[at], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[at], -1, text.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(text));
    }
    LocalFree(wide);
    (void)argc;
    (void)argv;
    app.parse(arguments);
#else
    app.parse(argc, argv);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    CLI::App app(kDescription, "kavrell-data");
    app.set_version_flag("--version", std::string("kavrell-data ") + KAVRELL_VERSION);
    app.require_subcommand(1);
    Arguments a;

    CLI::App* units = app.add_subcommand("units", "Every unit record as CSV (or --json)");
    units->add_option("EQUIPMENT", a.equipment, "The equipment file");
    units->add_flag("--json", a.json, "JSON instead of CSV");

    CLI::App* lists = app.add_subcommand("lists", "The 168 purchase lists as CSV (or --json)");
    lists->add_option("EXE", a.game, "The game executable");
    const CLI::Option* listNames = lists->add_option("--equipment", a.equipmentOption,
                                                     "Name the units from this equipment file");
    lists->add_flag("--json", a.json, "JSON instead of CSV, with the tail of the table");

    CLI::App* check =
        app.add_subcommand("check", "Report every problem of a game's data; reads only");
    const CLI::Option* checkUnits =
        check->add_option("--equipment", a.equipmentOption, "The equipment file");
    const CLI::Option* checkGame = check->add_option("--exe", a.gameOption, "The game executable");
    check->add_flag("--json", a.json, "JSON instead of text");
    check->footer("With neither option, both files are checked at the game's own paths.");

    CLI::App* diff = app.add_subcommand(
        "diff", "Compare two versions of the equipment file or the game executable");
    diff->add_option("--equipment", a.equipmentPair, "OLD NEW equipment files")->expected(2);
    diff->add_option("--exe", a.gamePair, "OLD NEW game executables")->expected(2);
    diff->add_flag("--json", a.json, "JSON instead of text");

    CLI::App* importUnits =
        app.add_subcommand("import-units", "Write units from a CSV into the equipment file");
    importUnits->add_option("CSV", a.csv, "A CSV in the shape that `units` writes")->required();
    importUnits->add_option("EQUIPMENT", a.equipment, "The equipment file");
    importUnits->add_flag("--dry-run", a.dryRun, "Print the changes and write nothing");
    importUnits->add_flag("--no-originals", a.noOriginals,
                          "Keep no .orig copy of the file before the first change");

    CLI::App* importLists = app.add_subcommand(
        "import-lists", "Write purchase lists from a CSV into the game executable");
    importLists->add_option("CSV", a.csv, "A CSV in the shape that `lists` writes")->required();
    importLists->add_option("EXE", a.game, "The game executable");
    const CLI::Option* importNames = importLists->add_option(
        "--equipment", a.equipmentOption, "Refuse units beyond this equipment file's count");
    importLists->add_flag("--dry-run", a.dryRun, "Print the changes and write nothing");
    importLists->add_flag("--no-originals", a.noOriginals,
                          "Keep no .orig copy of the file before the first change");

    CLI::App* picture =
        app.add_subcommand("picture", canDrawPng() ? "Draw the purchase-list table as SVG or PNG"
                                                   : "Draw the purchase-list table as SVG");
    picture->add_option("EXE", a.game, "The game executable");
    picture->add_option("-o,--output", a.output, canDrawPng() ? "FILE.svg or FILE.png" : "FILE.svg")
        ->required();

    try {
        parse(app, argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    try {
        Output output;
        output.json = a.json;
        if (*units)
            return listUnits(a.equipment, output);
        if (*lists)
            return listLists(a.game, given(listNames, a.equipmentOption), output);
        if (*check) {
            const bool neither = checkUnits->count() == 0 && checkGame->count() == 0;
            return checkData(
                neither ? std::optional<std::string>("") : given(checkUnits, a.equipmentOption),
                neither ? std::optional<std::string>("") : given(checkGame, a.gameOption), output);
        }
        if (*diff) {
            DiffFiles files;
            if (a.equipmentPair.size() == 2)
                files.equipment = {a.equipmentPair[0], a.equipmentPair[1]};
            if (a.gamePair.size() == 2)
                files.game = {a.gamePair[0], a.gamePair[1]};
            if (!files.equipment && !files.game) {
                std::cerr << "kavrell-data diff: give --equipment OLD NEW, --exe OLD NEW or both\n";
                return 2;
            }
            return diffData(files, output);
        }
        if (*importUnits)
            return importUnitsCommand({.csv = a.csv,
                                       .target = a.equipment,
                                       .dryRun = a.dryRun,
                                       .keepOriginals = !a.noOriginals});
        if (*importLists)
            return importListsCommand({.csv = a.csv,
                                       .target = a.game,
                                       .equipment = given(importNames, a.equipmentOption),
                                       .dryRun = a.dryRun,
                                       .keepOriginals = !a.noOriginals});
        if (*picture)
            return drawPicture(a.game, a.output);
    } catch (const kavrell::Failure& error) {
        std::cerr << "kavrell-data: " << error.what() << "\n";
        return 2;
    }
    return 2;
}
