// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_import.h"

#include "formats/byte_source.h"
#include "formats/equipment_file.h"
#include "import_problems.h"
#include "platform/charset.h"
#include "platform/convert.h"
#include "platform/failure.h"
#include "unit_table.h"

#include <map>
#include <optional>

namespace kavrell::data {

namespace {

// The columns of the CSV, by position; nothing for a column that is not known.
std::vector<const UnitColumn*> columnsOf(const CsvRow& header, ImportProblems& problems) {
    std::vector<std::string_view> known;
    for (const UnitColumn& column : unitColumns())
        known.push_back(column.header);
    problems.checkHeader(header, known, {"Unit"});
    std::vector<const UnitColumn*> columns;
    for (const std::string& name : header) {
        const UnitColumn* found = nullptr;
        for (const UnitColumn& column : unitColumns())
            if (column.header == name)
                found = &column;
        columns.push_back(found);
    }
    return columns;
}

// Sets the name as Save writes it, keeping the class code that the name rule may clear.
void setName(Record& record, const std::string& name) {
    if (name == decodeName(record))
        return; // the bytes after the name's end stay as they are
    const std::uint8_t classCode = record[field::kClassCode];
    encodeName(name, record);
    record[field::kClassCode] = classCode;
}

void checkName(const std::string& name) {
    checkNameCharacters(name);
    const Bytes bytes = encodeText(name);
    if (bytes.size() > static_cast<std::size_t>(kNameLength))
        throw Failure("\"" + name + "\" is longer than " + std::to_string(kNameLength) +
                      " characters");
    for (std::uint8_t byte : bytes)
        if (byte == 0)
            throw Failure("a name cannot hold the character 0");
}

// Applies one row's cells to its record; a bad cell is noted, not applied.
void applyRow(Record& record, const CsvRow& row, const std::vector<const UnitColumn*>& columns,
              int line, ImportProblems& problems) {
    std::optional<std::string> name;
    for (std::size_t at = 0; at < row.size(); ++at) {
        const UnitColumn* column = columns[at];
        if (!column || column->kind == UnitColumn::Kind::Unit ||
            column->kind == UnitColumn::Kind::ClassText)
            continue;
        try {
            if (column->kind == UnitColumn::Kind::Name) {
                checkName(row[at]);
                name = row[at];
            } else {
                record[column->field->offset] = storedByte(*column->field, row[at]);
            }
        } catch (const Failure& failure) {
            problems.inCell(line, column->header, failure.what());
        }
    }
    if (name)
        setName(record, *name);
}

} // namespace

Bytes importUnits(const CsvTable& csv, const std::string& source, ByteSpan equipment,
                  const std::string& described) {
    ImportProblems problems(source);
    const std::vector<const UnitColumn*> columns = columnsOf(csv.header, problems);
    problems.throwIfAny();
    const std::size_t unitAt = columnOf(csv.header, "Unit");

    const UnitRecords units = readUnitRecords(equipment, described);
    std::map<int, Record> changed;
    std::map<int, int> lineOfUnit;
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
        const int line = csv.lines[r];
        const std::string& cell = csv.rows[r][unitAt];
        int unit = -1;
        try {
            unit = toInteger(cell);
        } catch (const Failure& failure) {
            problems.inCell(line, "Unit", failure.what());
            continue;
        }
        if (unit < 0 || unit > kMaxCount - 1) {
            problems.inCell(line, "Unit",
                            "unit " + cell + " is outside 0 to " + std::to_string(kMaxCount - 1));
            continue;
        }
        if (const auto [where, fresh] = lineOfUnit.emplace(unit, line); !fresh) {
            problems.inCell(line, "Unit",
                            "unit " + std::to_string(unit) + " is given twice (first on line " +
                                std::to_string(where->second) + ")");
            continue;
        }
        Record record = unit < units.count ? units.record(unit) : newRecord();
        applyRow(record, csv.rows[r], columns, line, problems);
        changed[unit] = record;
    }
    int count = units.count;
    for (const auto& [unit, line] : lineOfUnit) {
        if (unit < count)
            continue;
        if (unit != count)
            problems.inCell(line, "Unit",
                            "unit " + std::to_string(unit) +
                                " would leave a gap: the next new unit is " +
                                std::to_string(count));
        else
            ++count;
    }
    problems.throwIfAny();

    MemoryBytes file(Bytes(equipment.begin(), equipment.end()));
    if (count != units.count)
        writeCount(file, count);
    for (const auto& [unit, record] : changed)
        writeRecord(file, unit, record);
    return file.bytes();
}

} // namespace kavrell::data
