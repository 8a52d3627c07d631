// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "picture_png.h"
#include "platform/failure.h"

#include <CLI/CLI.hpp>

namespace kavrell::data {

namespace {

// Passed to CLI11 as the program's description in runCommandLine, so it heads the --help text. The
// exit statuses it names are the ones runCommandLine returns: the command's own status, 0 after
// --help or --version, and 2 when parsing fails or a command throws Failure.
constexpr const char* kDescription =
    "Reads, checks, compares, imports and merges the data of the war game Kavrell: the unit\n"
    "records of the equipment file and the purchase lists inside the game executable.\n\n"
    "A file left out takes the game's own path, c:\\kv\\dat\\kavrequp.eqp or "
    "c:\\kv\\exe\\kavrell.exe.\n"
    "Paths that begin with a drive letter are looked up under the drive folders of a Wine prefix,\n"
    "$WINEPREFIX/dosdevices/c: (~/.wine when WINEPREFIX is not set), names matched without regard\n"
    "to case.\n\n"
    "Exit status: 0 done, 1 found something (a problem, a difference), 2 could not do it.";

// Each subcommand below: its options, filled in as CLI11 parses, and `run`, called once parsing
// has chosen the subcommand.
using Run = std::function<void()>;

// An option that may be left out, kept as nothing until it is given.
CLI::Option* addOptional(CLI::App& command, const std::string& name,
                         std::optional<std::string>& value, const std::string& description) {
    // The callback runs only when the option appears on the command line, so `value` stays
    // std::nullopt when it is left out. That lets a command tell a file that was not named apart
    // from one given as an empty string. The lambda holds `value` by reference, so it must outlive
    // parsing; here it is always a member of the Options that runCommandLine keeps.
    return command.add_option_function<std::string>(
        name, [&value](const std::string& given) { value = given; }, description);
}

// Only the --no-originals flag writes keepOriginals, and it can only set it to false. Without that
// flag the value stays at the options struct's initializer, which is true in each struct of
// commands.h.
void addDryRunAndOriginals(CLI::App& command, bool& dryRun, bool& keepOriginals) {
    command.add_flag("--dry-run", dryRun, "Print the changes and write nothing");
    // add_flag_callback runs the lambda only when the flag is present, so giving it twice still
    // just sets false.
    command.add_flag_callback(
        "--no-originals", [&keepOriginals] { keepOriginals = false; },
        "Keep no .orig copy of the file before the first change");
}

// The separator a CSV is read or written with: a comma, a semicolon or a tab.
CLI::Option* addSeparator(CLI::App& command, const std::function<void(char)>& set,
                          const std::string& description) {
    // `set` is captured by copy because each caller passes a temporary lambda; a reference to it
    // would dangle once addSeparator returns.
    return command.add_option_function<std::string>(
        "--separator",
        [set](const std::string& given) {
            // The word "tab" is accepted because a literal tab is awkward to type in a shell. Any
            // other text, such as "|" or ",,", throws ValidationError, which runCommandLine's
            // catch turns into exit status 2.
            if (given == "," || given == ";" || given == "\t")
                set(given[0]);
            else if (given == "tab")
                set('\t');
            else
                throw CLI::ValidationError("--separator",
                                           "give ',', ';' or tab, not '" + given + "'");
        },
        description + ": ',', ';' or tab");
}

// How an export writes its CSV for the spreadsheet that opens it.
void addCsvStyle(CLI::App& command, CsvStyle& style) {
    // The chosen character goes straight into the style that the export's CSV writer is handed.
    addSeparator(
        command, [&style](char separator) { style.separator = separator; },
        "Separate the fields by this instead of commas");
    // Without --bom, byteOrderMark keeps the default of the CsvStyle in UnitsOptions or
    // ListsOptions.
    command.add_flag("--bom", style.byteOrderMark,
                     "Begin with UTF-8's byte-order mark, by which Excel knows the encoding");
}

// EQUIPMENT is positional and optional. Left out, options.equipment stays an empty string, which
// the commands take as the game's own path.
void describeUnits(CLI::App& app, UnitsOptions& options, const Run& run) {
    CLI::App* units = app.add_subcommand("units", "Every unit record as CSV (or --json)");
    units->add_option("EQUIPMENT", options.equipment, "The equipment file");
    units->add_flag("--json", options.json, "JSON instead of CSV");
    addCsvStyle(*units, options.csv);
    // CLI11 calls this after parsing, and only when `units` was the chosen subcommand; `run`
    // stores the command's exit status.
    units->callback(run);
}

// Naming the units is optional. Without --equipment the lists are written with no unit names.
void describeLists(CLI::App& app, ListsOptions& options, const Run& run) {
    CLI::App* lists = app.add_subcommand("lists", "The 168 purchase lists as CSV (or --json)");
    lists->add_option("EXE", options.game, "The game executable");
    addOptional(*lists, "--equipment", options.equipment,
                "Name the units from this equipment file");
    lists->add_flag("--json", options.json, "JSON instead of CSV, with the tail of the table");
    addCsvStyle(*lists, options.csv);
    lists->callback(run);
}

// Unlike the positional files of the export subcommands, both files here are optional, because
// CheckOptions treats std::nullopt as "do not check this file".
void describeCheck(CLI::App& app, CheckOptions& options, const Run& run) {
    CLI::App* check =
        app.add_subcommand("check", "Report every problem of a game's data; reads only");
    addOptional(*check, "--equipment", options.equipment, "The equipment file");
    addOptional(*check, "--exe", options.game, "The game executable");
    check->add_flag("--json", options.json, "JSON instead of text");
    check->footer("With neither option, both files are checked at the game's own paths.");
    // The callback captures `run` by copy, since the `run` parameter is a reference that would
    // dangle after describeCheck returns. It captures `options` by reference, since that belongs
    // to runCommandLine's Options.
    check->callback([&options, run] {
        // A bare `check` would otherwise check nothing. Setting both to empty strings makes
        // checkData read both files at the game's own paths. Giving only one option checks only
        // that file.
        if (!options.equipment && !options.game) {
            options.equipment = "";
            options.game = "";
        }
        run();
    });
}

// expected(2) makes CLI11 demand exactly two values, so files[0] and files[1] are always in range
// in the callback.
CLI::Option* addPair(CLI::App& command, const std::string& name, std::optional<FilePair>& pair,
                     const std::string& description) {
    return command
        .add_option_function<std::vector<std::string>>(
            name,
            [&pair](const std::vector<std::string>& files) {
                // The first value is taken as the old (or ORIG) file and the second as the new
                // one.
                pair = FilePair{files[0], files[1]};
            },
            description)
        ->expected(2);
}

// --equipment of diff: two files to compare, or with --exe one that names the units.
void addEquipmentOfDiff(CLI::App& diff, DiffOptions& options) {
    // With expected(1, 2), two values fill the OLD/NEW pair and one value fills `names`. A lone
    // file without --exe leaves both `equipment` and `game` empty, so describeDiff's callback
    // rejects it.
    diff.add_option_function<std::vector<std::string>>(
            "--equipment",
            [&options](const std::vector<std::string>& files) {
                // The vector's size is always 1 or 2 here, because of expected(1, 2).
                if (files.size() == 2)
                    options.equipment = FilePair{files[0], files[1]};
                else
                    options.names = files[0];
            },
            "OLD NEW equipment files to compare; or, with --exe, the one that names the units "
            "of the lists")
        ->expected(1, 2);
}

// At least one of --equipment OLD NEW and --exe OLD NEW must be given; the callback enforces this
// after parsing, since CLI11 alone cannot express "one or both".
void describeDiff(CLI::App& app, DiffOptions& options, const Run& run) {
    CLI::App* diff = app.add_subcommand(
        "diff", "Compare two versions of the equipment file or the game executable");
    addEquipmentOfDiff(*diff, options);
    addPair(*diff, "--exe", options.game, "OLD NEW game executables");
    diff->add_flag("--json", options.json, "JSON instead of text");
    diff->callback([&options, run] {
        // Thrown from a callback during parse, ValidationError is a CLI::ParseError, so
        // runCommandLine prints it and returns 2.
        if (!options.equipment && !options.game)
            throw CLI::ValidationError("kavrell-data diff: give --equipment OLD NEW, --exe OLD "
                                       "NEW or both");
        run();
    });
}

// The CSV is required; the equipment file falls back to the game's own path when left out.
void describeImportUnits(CLI::App& app, ImportUnitsOptions& options, const Run& run) {
    CLI::App* import =
        app.add_subcommand("import-units", "Write units from a CSV into the equipment file");
    import->add_option("CSV", options.csv, "A CSV in the shape that `units` writes")->required();
    import->add_option("EQUIPMENT", options.equipment, "The equipment file");
    addDryRunAndOriginals(*import, options.dryRun, options.keepOriginals);
    // Given, the separator overrides the one found from the CSV's header. Left out,
    // options.separator stays std::nullopt.
    addSeparator(
        *import, [&options](char separator) { options.separator = separator; },
        "Read the CSV with this separator, not its header's");
    import->callback(run);
}

// Mirrors import-units with the game executable as target. Its --equipment is optional, and
// importListsCommand decides what to check against when it is missing.
void describeImportLists(CLI::App& app, ImportListsOptions& options, const Run& run) {
    CLI::App* import = app.add_subcommand(
        "import-lists", "Write purchase lists from a CSV into the game executable");
    import->add_option("CSV", options.csv, "A CSV in the shape that `lists` writes")->required();
    import->add_option("EXE", options.game, "The game executable");
    addOptional(*import, "--equipment", options.equipment,
                "Refuse units beyond this equipment file's count (without it: the game's own, "
                "when it exists)");
    addDryRunAndOriginals(*import, options.dryRun, options.keepOriginals);
    addSeparator(
        *import, [&options](char separator) { options.separator = separator; },
        "Read the CSV with this separator, not its header's");
    import->callback(run);
}

// canDrawPng() is asked for each help text, so the help of a build that cannot draw PNG never
// offers it. drawPicture uses the same test in its error message.
void describePicture(CLI::App& app, PictureOptions& options, const Run& run) {
    // Only what this build can write is offered.
    CLI::App* picture =
        app.add_subcommand("picture", canDrawPng() ? "Draw the purchase-list table as SVG or PNG"
                                                   : "Draw the purchase-list table as SVG");
    picture->add_option("EXE", options.game, "The game executable");
    // Output is required because drawPicture picks SVG or PNG from the file's ending.
    picture
        ->add_option("-o,--output", options.output,
                     canDrawPng() ? "FILE.svg or FILE.png" : "FILE.svg")
        ->required();
    picture->callback(run);
}

// expected(3) guarantees files[0] to files[2] exist; they fill BASE, OURS and THEIRS in that
// order.
CLI::Option* addTriple(CLI::App& command, const std::string& name,
                       std::optional<FileTriple>& triple, const std::string& description) {
    return command
        .add_option_function<std::vector<std::string>>(
            name,
            [&triple](const std::vector<std::string>& files) {
                triple = FileTriple{files[0], files[1], files[2]};
            },
            description)
        ->expected(3);
}

void describeMerge(CLI::App& app, MergeOptions& options, const Run& run) {
    CLI::App* merge = app.add_subcommand(
        "merge", "Merge two mods of the same game file against the file both began from");
    addTriple(*merge, "--equipment", options.equipment, "BASE OURS THEIRS equipment files");
    addTriple(*merge, "--exe", options.game, "BASE OURS THEIRS game executables");
    // One or two outputs. With both --equipment and --exe, the first is the equipment file's.
    merge
        ->add_option("-o,--output", options.outputs,
                     "Write the merged file as this new file instead of into OURS; with both "
                     "--equipment and --exe, two new files, the equipment file's first")
        ->expected(1, 2);
    // The IsMember check rejects any other word before this callback runs, so any value here other
    // than "ours" is "theirs". Left out, `prefer` keeps MergeChoices' default.
    merge
        ->add_option_function<std::string>(
            "--prefer",
            [&options](const std::string& side) {
                options.choices.prefer = side == "ours" ? Side::Ours : Side::Theirs;
            },
            "Resolve every conflict for ours or for theirs")
        ->check(CLI::IsMember({"ours", "theirs"}));
    // Binds the flag straight to the choices, so MergeChoices carries both --prefer and this flag
    // to the merge.
    merge->add_flag("--append-both", options.choices.appendBoth,
                    "Units appended by both sides differently: THEIRS's after OURS's");
    addDryRunAndOriginals(*merge, options.dryRun, options.keepOriginals);
    merge->add_flag("--json", options.json, "The report as JSON");
    merge->footer("A piece that one side changed takes that side's value; one that both changed "
                  "differently is a conflict:\nall are listed, exit status 1, nothing written. "
                  "--dry-run prints the merged changes against OURS.");
    // Like diff, a merge needs at least one of the two triples; with neither, the callback throws
    // a ParseError, so the exit status is 2.
    merge->callback([&options, run] {
        if (!options.equipment && !options.game)
            throw CLI::ValidationError("kavrell-data merge: give --equipment BASE OURS THEIRS, "
                                       "--exe BASE OURS THEIRS or both");
        run();
    });
}

// The options of the mod subcommands.
struct ModOptions {
    ModMakeOptions make;
    ModApplyOptions apply;
    ModStatusOptions status;
    ModRemoveOptions remove;
};

// Both options are optional strings, so each mod subcommand can tell a file left out from one
// named.
void addGameFiles(CLI::App& command, std::optional<std::string>& equipment,
                  std::optional<std::string>& game) {
    addOptional(command, "--equipment", equipment,
                "The equipment file (the game's own if left out)");
    addOptional(command, "--exe", game, "The game executable (the game's own if left out)");
}

// `mod` itself has no callback; only its four nested subcommands run commands, each through its
// own Run.
void describeMod(CLI::App& app, ModOptions& options, const Run& make, const Run& apply,
                 const Run& status, const Run& remove) {
    CLI::App* mod = app.add_subcommand(
        "mod", "Make a mod file of changes, apply mods in a load order, see and remove them");
    // A bare `mod` is a parse error (exit status 2), because one nested subcommand is required.
    mod->require_subcommand(1);
    mod->footer("The record of applied mods, kavrell-mods.json, lies beside the game executable "
                "(beside the\nequipment file when only --equipment is given).");

    // The pairs are ORIG NEW, read in the same order as diff's OLD NEW.
    CLI::App* makeMod =
        mod->add_subcommand("make", "Make a mod file of the changes from ORIG to NEW");
    addPair(*makeMod, "--equipment", options.make.equipment, "ORIG NEW equipment files");
    addPair(*makeMod, "--exe", options.make.game, "ORIG NEW game executables");
    makeMod->add_option("-o,--output", options.make.output, "The mod file to write, NAME.json")
        ->required();
    makeMod->add_option("--name", options.make.name, "The mod's name")->required();
    makeMod->add_option("--description", options.make.description, "What the mod does");
    makeMod->footer("Without --equipment and --exe, each game file's .orig against the file.");
    makeMod->callback(make);

    // MOD is a positional vector, so the order of the arguments is the load order. That order
    // survives only because runCommandLine reverses the arguments before CLI11 takes them.
    CLI::App* applyMod = mod->add_subcommand("apply", "Apply mods in the load order given");
    applyMod->add_option("MOD", options.apply.mods, "Mod files, in the load order")->required();
    addGameFiles(*applyMod, options.apply.equipment, options.apply.game);
    applyMod->add_flag("--later-wins", options.apply.laterWins,
                       "Resolve a conflict between two mods for the later one, naming it");
    addDryRunAndOriginals(*applyMod, options.apply.dryRun, options.apply.keepOriginals);
    applyMod->add_flag("--json", options.apply.json, "The report as JSON");
    applyMod->footer("A field holding neither a mod's old nor its new value is a conflict; all "
                     "conflicts are listed,\nexit status 1, nothing written.");
    applyMod->callback(apply);

    CLI::App* statusMod =
        mod->add_subcommand("status", "List the applied mods and what changed since");
    addGameFiles(*statusMod, options.status.equipment, options.status.game);
    statusMod->add_flag("--json", options.status.json, "The report as JSON");
    statusMod->callback(status);

    // NAME is required and matched against the names that `status` lists.
    CLI::App* removeMod = mod->add_subcommand("remove", "Take an applied mod out again");
    removeMod->add_option("NAME", options.remove.name, "The mod's name, as status lists it")
        ->required();
    addGameFiles(*removeMod, options.remove.equipment, options.remove.game);
    removeMod->add_flag("--force", options.remove.force,
                        "Set back what the files still hold, leaving the places changed since");
    addDryRunAndOriginals(*removeMod, options.remove.dryRun, options.remove.keepOriginals);
    removeMod->add_flag("--json", options.remove.json, "The report as JSON");
    removeMod->callback(remove);
}

// The options of every subcommand; parsing fills those of the one it chooses.
struct Options {
    UnitsOptions units;
    ListsOptions lists;
    CheckOptions check;
    DiffOptions diff;
    ImportUnitsOptions importUnits;
    ImportListsOptions importLists;
    PictureOptions picture;
    MergeOptions merge;
    ModOptions mod;
};

// A run of one command, keeping its exit status.
template <typename CommandOptions>
Run running(const std::function<int(const CommandOptions&)>& command, const CommandOptions& options,
            int& status) {
    // All three captures are references. `command` binds directly to the member of `commands`,
    // because the std::function types match exactly. `options` is a member of Options and `status`
    // a local of runCommandLine, so all three outlive the parse that calls this.
    return [&command, &options, &status] { status = command(options); };
}

} // namespace

int runCommandLine(const std::vector<std::string>& arguments, const Commands& commands,
                   std::ostream& out, std::ostream& errors) {
    CLI::App app(kDescription, "kavrell-data");
    app.set_version_flag("--version", std::string("kavrell-data ") + KAVRELL_VERSION);
    // With no subcommand, parse throws a ParseError, so the exit status is 2.
    app.require_subcommand(1);
    Options options;
    // Kept at 2 unless a command's Run returns a status. A command that throws Failure never sets
    // it, and the catch below returns 2 anyway.
    int status = 2;
    describeUnits(app, options.units, running(commands.units, options.units, status));
    describeLists(app, options.lists, running(commands.lists, options.lists, status));
    describeCheck(app, options.check, running(commands.check, options.check, status));
    describeDiff(app, options.diff, running(commands.diff, options.diff, status));
    describeImportUnits(app, options.importUnits,
                        running(commands.importUnits, options.importUnits, status));
    describeImportLists(app, options.importLists,
                        running(commands.importLists, options.importLists, status));
    describePicture(app, options.picture, running(commands.picture, options.picture, status));
    describeMerge(app, options.merge, running(commands.merge, options.merge, status));
    describeMod(app, options.mod, running(commands.modMake, options.mod.make, status),
                running(commands.modApply, options.mod.apply, status),
                running(commands.modStatus, options.mod.status, status),
                running(commands.modRemove, options.mod.remove, status));

    // Without the reversal, CLI11 would see the subcommand name last and would reverse positional
    // lists such as the mods' load order.
    std::vector<std::string> lastFirst(arguments.rbegin(), arguments.rend()); // as CLI11 takes them
    try {
        // Commands run inside parse, through the subcommand callbacks, so their Failure exceptions
        // surface here too.
        app.parse(lastFirst);
    } catch (const CLI::ParseError& error) {
        // app.exit prints help or version text to `out` and parse errors to `errors`, returning 0
        // only for help and version. Any nonzero code is mapped to 2.
        return app.exit(error, out, errors) == 0 ? 0 : 2;
    } catch (const Failure& failure) {
        errors << "kavrell-data: " << failure.what() << "\n";
        return 2;
    }
    return status;
}

} // namespace kavrell::data
