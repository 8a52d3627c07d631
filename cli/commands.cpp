// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "check.h"
#include "csv.h"
#include "diff.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "game_file.h"
#include "list_import.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "purchase_lists.h"
#include "standard_output.h"
#include "unit_import.h"
#include "unit_table.h"

#include <iostream>

namespace kavrell::data {

namespace {

GameFile equipmentFile(const std::string& typed) {
    return readGameFile(typed, kEquipmentFile, kDefaultEquipmentPath);
}

GameFile gameFile(const std::string& typed) {
    GameFile file = readGameFile(typed, kGameFile, kDefaultGamePath);
    if (file.bytes.size() < static_cast<std::size_t>(kTableEnd))
        std::cerr << "warning: " << file.describe() << " ends before its purchase-list table; "
                  << "the missing slots read as 0\n";
    return file;
}

void warnIfShort(const GameFile& file, int count) {
    if (file.bytes.size() < static_cast<std::size_t>(recordOffset(count)))
        std::cerr << "warning: " << file.describe() << " is shorter than its count of " << count
                  << " units says; the missing bytes read as 0\n";
}

CsvTable readCsvFile(const std::string& path) {
    std::string error;
    const std::optional<Bytes> bytes = readWholeFile(systemPath(resolvePath(path)), &error);
    if (!bytes)
        throw Failure("Cannot read \"" + path + "\": " + error + ".");
    return readCsv(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                   path);
}

// Shows or writes an import's result; a dry run prints the changes in the diff's format.
int finishImport(bool dryRun, bool keepOriginals, const GameFile& target, const Bytes& changed,
                 const Differences& differences) {
    if (dryRun) {
        printLines(differences.lines);
        return 0;
    }
    const std::size_t written = writeChangedBytes(target, changed, keepOriginals);
    std::cerr << written << " bytes changed in " << target.describe() << "\n";
    return 0;
}

} // namespace

int listUnits(const UnitsOptions& options) {
    const GameFile file = equipmentFile(options.equipment);
    const UnitRecords units = readUnitRecords(file.bytes, file.describe());
    warnIfShort(file, units.count);
    if (options.json)
        writeOut(unitsAsJson(units));
    else
        writeUnitsCsv(units, [](std::string_view piece) { writeOut(piece); });
    return 0;
}

int listLists(const ListsOptions& options) {
    const GameFile file = gameFile(options.game);
    std::optional<GameFile> units;
    std::optional<UnitNames> names;
    if (options.equipment) {
        units = equipmentFile(*options.equipment);
        names = unitNames(units->bytes, units->describe());
    }
    const TableLists table = readTableLists(file.bytes);
    if (table.lists.size() < static_cast<std::size_t>(kListCount))
        std::cerr << "warning: the table of " << file.describe() << " ends only "
                  << table.lists.size() << " lists; `kavrell-data check` says more\n";
    const UnitNames* named = names ? &*names : nullptr;
    writeOut(options.json ? listsAsJson(table, named) : listsAsCsv(table, named));
    return 0;
}

int checkData(const CheckOptions& options) {
    std::optional<GameFile> units;
    std::optional<GameFile> executable;
    if (options.equipment)
        units = readGameFile(*options.equipment, kEquipmentFile, kDefaultEquipmentPath);
    if (options.game)
        executable = readGameFile(*options.game, kGameFile, kDefaultGamePath);
    const std::vector<Finding> findings = checkGameData(units, executable);
    writeOut(options.json ? findingsAsJson(findings) : findingsAsText(findings));
    for (const Finding& finding : findings)
        if (finding.problem)
            return 1;
    return 0;
}

int diffData(const DiffOptions& files) {
    std::vector<std::string> lines;
    nlohmann::ordered_json json;
    std::optional<GameFile> before;
    std::optional<GameFile> after;
    std::optional<UnitNames> oldNames;
    std::optional<UnitNames> newNames;
    if (files.equipment) {
        before = equipmentFile(files.equipment->first);
        after = equipmentFile(files.equipment->second);
        const Differences units =
            diffEquipment(before->bytes, after->bytes, before->describe(), after->describe());
        lines = units.lines;
        json["equipment"] = units.json;
        oldNames = unitNames(before->bytes, before->describe());
        newNames = unitNames(after->bytes, after->describe());
    }
    if (files.game) {
        const GameFile oldGame = gameFile(files.game->first);
        const GameFile newGame = gameFile(files.game->second);
        const Differences lists =
            diffGame(oldGame.bytes, newGame.bytes, oldNames ? &*oldNames : nullptr,
                     newNames ? &*newNames : nullptr);
        lines.insert(lines.end(), lists.lines.begin(), lists.lines.end());
        json["game"] = lists.json;
    }
    if (files.json)
        writeOut(json.dump(2) + "\n");
    else
        printLines(lines);
    return lines.empty() ? 0 : 1;
}

int importUnitsCommand(const ImportUnitsOptions& options) {
    const CsvTable csv = readCsvFile(options.csv);
    const GameFile target = equipmentFile(options.equipment);
    const Bytes changed = importUnits(csv, options.csv, target.bytes, target.describe());
    return finishImport(options.dryRun, options.keepOriginals, target, changed,
                        diffEquipment(target.bytes, changed, target.describe(), target.describe()));
}

int importListsCommand(const ImportListsOptions& options) {
    const CsvTable csv = readCsvFile(options.csv);
    const GameFile target = readGameFile(options.game, kGameFile, kDefaultGamePath);
    if (target.bytes.size() < static_cast<std::size_t>(kTableEnd))
        throw Failure(target.describe() +
                      " ends before its purchase-list table; nothing was imported.");
    std::optional<int> unitCount;
    std::optional<GameFile> units;
    std::optional<UnitNames> names;
    if (options.equipment) {
        units = equipmentFile(*options.equipment);
        names = unitNames(units->bytes, units->describe());
        unitCount = names->count;
    }
    const Bytes changed = importLists(csv, options.csv, target.bytes, unitCount);
    const UnitNames* named = names ? &*names : nullptr;
    return finishImport(options.dryRun, options.keepOriginals, target, changed,
                        diffGame(target.bytes, changed, named, named));
}

} // namespace kavrell::data
