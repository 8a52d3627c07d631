// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "gamedata/check.h"
#include "gamedata/csv.h"
#include "gamedata/diff.h"
#include "gamedata/import_steps.h"
#include "gamedata/named_file.h"
#include "gamedata/picture.h"
#include "gamedata/purchase_lists.h"
#include "gamedata/unit_table.h"
#include "picture_png.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "standard_output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <iostream>

namespace kavrell::data {

namespace {

NamedFile equipmentFile(const std::string& typed) {
    return readNamedFile(typed, kEquipmentFile, kDefaultEquipmentPath);
}

// A cut-off purchase table only warns here, so exports and diffs still run, reading the missing
// slots as 0. importListsCommand refuses such a file instead.
NamedFile gameFile(const std::string& typed) {
    NamedFile file = readNamedFile(typed, kGameFile, kDefaultGamePath);
    if (const std::optional<std::string> cut = whyTableIsCut(std::ssize(file.bytes)))
        std::cerr << "warning: " << file.describe() << " " << *cut
                  << "; the missing slots read as 0\n";
    return file;
}

NamedFile csvFile(const std::string& typed) {
    return readNamedFile(typed, "the CSV", "");
}

// Runs an import of a CSV and says how the CSV was read, when it was not plain UTF-8 with
// commas, whether the import succeeds or not: a spreadsheet's encoding explains odd characters.
void runImport(CsvInput& csv, CsvImport& import) {
    // An empty dialect means there is nothing to report, and nothing is printed.
    const auto sayHowRead = [&csv] {
        if (const std::string dialect = csv.dialect(); !dialect.empty())
            std::cerr << dialect << "\n";
    };
    // The dialect is reported on both paths. On failure it is reported before the rethrow, so the
    // Failure still reaches runCommandLine and gives exit status 2.
    try {
        import.run(csv);
        sayHowRead();
    } catch (const Failure&) {
        sayHowRead();
        throw;
    }
}

// For example, 1 gives "1 byte" and 3 gives "3 bytes".
std::string bytesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// How an import ends, as its options say.
struct Finish {
    // A reference to the command's options.csv, which outlives the Finish built in the call to
    // finishImport.
    const std::string& csv;
    bool dryRun;
    bool keepOriginals;
};

// Shows or writes an import's result, the file as the import leaves it; a dry run prints the
// changes in the diff's format, each line as found.
int finishImport(const Finish& options, const CsvImport& import) {
    const NamedFile& target = import.target();
    // A dry run returns 0 even when it finds changes, unlike diff, which returns 1 for any
    // difference.
    if (options.dryRun) {
        LinePrinter printer;
        const Differences found =
            import.changes([&printer](const std::string& line) { printer.print(line); });
        // `told` counts the change lines printed; 0 means the CSV matches the file.
        if (found.told == 0)
            std::cerr << "no change: " << target.describe() << " already holds what \""
                      << options.csv << "\" says\n";
        return 0;
    }
    // Returns how many bytes changed; 0 means the file already held the CSV's data.
    const std::size_t written = import.write(options.keepOriginals);
    if (written == 0)
        std::cerr << "nothing changed: " << target.describe() << " already holds what \""
                  << options.csv << "\" says\n";
    else
        std::cerr << bytesText(written) << " changed in " << target.describe() << "\n";
    return 0;
}

// The equipment file against which import-lists checks unit numbers: the one given, else the
// game's own when it exists. Says which, or that there is none.
std::optional<NamedFile> equipmentForUnitNumbers(const std::optional<std::string>& given) {
    // The default path is probed only when no file was given. A file that was named is read as it
    // stands, and reading it fails if it is missing.
    if (!given) {
        std::error_code error;
        // The error_code overload makes a filesystem error count as "no file" instead of throwing.
        if (!std::filesystem::exists(systemPath(resolvePath(kDefaultEquipmentPath)), error)) {
            std::cerr << "unit numbers were not checked against an equipment file: none was "
                         "given, and there is none at \""
                      << kDefaultEquipmentPath << "\"\n";
            return std::nullopt;
        }
    }
    // When not given, the empty string falls back to kDefaultEquipmentPath, which the probe above
    // found to exist.
    NamedFile units = equipmentFile(given.value_or(""));
    std::cerr << "unit numbers checked against " << units.describe() << "\n";
    return units;
}

} // namespace

int exportUnitsCommand(const UnitsOptions& options) {
    const NamedFile file = equipmentFile(options.equipment);
    const UnitRecords units = readUnitRecords(file.bytes, file.describe());
    if (options.json)
        writeOut(unitsAsJson(units));
    else
        writeUnitsCsv(units, options.csv, [](std::string_view piece) { writeOut(piece); });
    return 0;
}

int exportListsCommand(const ListsOptions& options) {
    const NamedFile file = gameFile(options.game);
    std::optional<NamedFile> units;
    std::optional<UnitNames> names;
    if (options.equipment) {
        units = equipmentFile(*options.equipment);
        names = unitNames(units->bytes, units->describe());
    }
    const TableLists table = readTableLists(file.bytes);
    // A short table still exports; the warning only points to `check`, which reports the problem
    // in detail.
    if (table.lists.size() < static_cast<std::size_t>(kListCount))
        std::cerr << "warning: the table of " << file.describe() << " ends only "
                  << table.lists.size() << " lists; `kavrell-data check` says more\n";
    // A null pointer tells the writers to leave the units unnamed.
    const UnitNames* named = names ? &*names : nullptr;
    writeOut(options.json ? listsAsJson(table, named) : listsAsCsv(table, named, options.csv));
    return 0;
}

// Each file is read with readNamedFileToCheck, and the two optionals stay empty for a file that
// was not asked for.
int checkData(const CheckOptions& options) {
    std::optional<NamedFile> units;
    std::optional<NamedFile> executable;
    if (options.equipment)
        units = readNamedFileToCheck(*options.equipment, kEquipmentFile, kDefaultEquipmentPath);
    if (options.game)
        executable = readNamedFileToCheck(*options.game, kGameFile, kDefaultGamePath);
    const std::vector<Finding> findings = checkGameData(units, executable);
    writeOut(options.json ? findingsAsJson(findings) : findingsAsText(findings));
    // The findings are written in full before the status is decided: 1 if any finding is a
    // problem.
    for (const Finding& finding : findings)
        if (finding.problem)
            return 1;
    // A file that may be half written is a problem, whatever its bytes look like.
    for (const std::optional<NamedFile>* file : {&units, &executable})
        if (*file && (*file)->mayBeHalfWritten)
            return 1;
    return 0;
}

// The unit names come from the two compared equipment files, or from `names` used for both
// versions, or from nowhere. Equipment lines come first, then game lines.
int diffData(const DiffOptions& options) {
    std::vector<std::string> lines;
    nlohmann::ordered_json json;
    std::optional<NamedFile> before;
    std::optional<NamedFile> after;
    std::optional<UnitNames> oldNames;
    std::optional<UnitNames> newNames;
    if (options.equipment) {
        before = equipmentFile(options.equipment->first);
        after = equipmentFile(options.equipment->second);
        const Differences units =
            diffEquipment(before->bytes, after->bytes, before->describe(), after->describe());
        lines = units.lines;
        json["equipment"] = units.json;
        oldNames = unitNames(before->bytes, before->describe());
        newNames = unitNames(after->bytes, after->describe());
    } else if (options.names) {
        before = equipmentFile(*options.names);
        // The same names serve both versions of the lists.
        oldNames = newNames = unitNames(before->bytes, before->describe());
    }
    if (options.game) {
        const NamedFile oldGame = gameFile(options.game->first);
        const NamedFile newGame = gameFile(options.game->second);
        const Differences lists =
            diffGame(oldGame.bytes, newGame.bytes, oldNames ? &*oldNames : nullptr,
                     newNames ? &*newNames : nullptr);
        lines.insert(lines.end(), lists.lines.begin(), lists.lines.end());
        json["game"] = lists.json;
    }
    // A JSON object has only the keys of the parts compared: "equipment", "game" or both.
    if (options.json)
        writeOut(json.dump(2) + "\n");
    else
        printLines(lines);
    // The status comes from the text lines even when JSON is printed, so both formats give the
    // same exit status.
    return lines.empty() ? 0 : 1;
}

int importUnitsCommand(const ImportUnitsOptions& options) {
    const NamedFile source = csvFile(options.csv);
    CsvInput csv(source.bytes, options.csv, options.separator);
    CsvImport import = CsvImport::ofUnits(readImportTarget(!options.dryRun, options.equipment,
                                                           kEquipmentFile, kDefaultEquipmentPath));
    runImport(csv, import);
    return finishImport({options.csv, options.dryRun, options.keepOriginals}, import);
}

int importListsCommand(const ImportListsOptions& options) {
    const NamedFile source = csvFile(options.csv);
    CsvInput csv(source.bytes, options.csv, options.separator);
    NamedFile target = readImportTarget(!options.dryRun, options.game, kGameFile, kDefaultGamePath);
    // Unlike gameFile's warning, a cut-off table stops the import before any CSV row is read.
    if (const std::optional<std::string> cut = whyTableIsCut(std::ssize(target.bytes)))
        throw Failure(target.describe() + " " + *cut + "; nothing was imported.");
    // Chosen after the table check, so a refused import prints nothing about unit numbers.
    const std::optional<NamedFile> units = equipmentForUnitNumbers(options.equipment);
    std::optional<UnitNames> names;
    if (units)
        names = unitNames(units->bytes, units->describe());
    CsvImport import = CsvImport::ofLists(std::move(target), names ? &*names : nullptr);
    runImport(csv, import);
    return finishImport({options.csv, options.dryRun, options.keepOriginals}, import);
}

int drawPicture(const PictureOptions& options) {
    const std::string& output = options.output;
    // Only the output's character is lowered, so the endings passed in must be lower case. For
    // example, "T.PNG" matches ".png".
    const auto endsWith = [&output](std::string_view ending) {
        return output.size() >= ending.size() &&
               std::equal(ending.begin(), ending.end(), output.end() - ending.size(),
                          [](char a, char b) { return a == std::tolower(b); });
    };
    // PNG goes wholly to drawPngPicture, before any game file is read here.
    if (endsWith(".png"))
        return drawPngPicture(options);
    if (!endsWith(".svg"))
        throw Failure("The picture \"" + output + "\" must end in " +
                      (canDrawPng() ? ".svg or .png." : ".svg."));
    // Read with readNamedFile rather than gameFile, so a cut-off table gives no warning here.
    const NamedFile file = readNamedFile(options.game, kGameFile, kDefaultGamePath);
    const std::string svg =
        tablePictureSvg(readTableLists(file.bytes), "Purchase lists of " + file.typed);
    std::string error;
    // writeWholeFile fills `error` on failure, and its text becomes part of the Failure message.
    if (!writeWholeFile(systemPath(output), Bytes(svg.begin(), svg.end()), &error))
        throw Failure("Cannot write the picture \"" + output + "\": " + error + ".");
    std::cerr << "Picture written to " << output << "\n";
    return 0;
}

} // namespace kavrell::data
