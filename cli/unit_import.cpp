// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_import.h"

#include "formats/byte_source.h"
#include "formats/equipment_file.h"
#include "import_problems.h"
#include "platform/charset.h"
#include "platform/convert.h"
#include "platform/failure.h"
#include "unit_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace kavrell::data {

namespace {

// The columns of the CSV, by position; nothing for a column that is not known.
std::vector<const UnitColumn*> columnsOf(CsvInput& csv, ImportProblems& problems) {
    std::vector<std::string_view> known;
    for (const UnitColumn& column : unitColumns())
        known.push_back(column.header);
    const CsvRow& header = csv.readHeader(known);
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

// Whether a name is the one the record holds; most rows of an import repeat the name.
bool sameName(std::string_view name, const Record& record) {
    const auto* bytes = record.data() + field::kName;
    const auto length =
        static_cast<std::size_t>(std::find(bytes, bytes + kNameLength, std::uint8_t{0}) - bytes);
    const bool ascii = std::all_of(bytes, bytes + length, [](std::uint8_t b) { return b < 0x80; });
    if (ascii)
        return name.size() == length && std::memcmp(name.data(), bytes, length) == 0;
    return name == decodeName(record);
}

// Sets the name as Save writes it, keeping the class code that the name rule may clear.
void setName(Record& record, std::string_view name) {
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

// The game would not show a name with a control character as it was written: the name rule
// turns byte 1 and the byte after it into 0, which cuts the name, and no other control
// character is a letter of a name.
void refuseControlCharacters(const std::string& name) {
    for (std::uint8_t byte : encodeText(name))
        if (isControlCharacter(byte))
            throw Failure(quotedForMessage(name) +
                          " holds a control character, which a name cannot hold");
}

// The Class Text of a row must be the text of its class code, or empty.
void checkClassText(std::string_view text, const Record& record) {
    const int code = record[field::kClassCode];
    if (text.empty() || text == classText(code))
        return;
    throw Failure(shownCell(text) + " is not the class text of class code " + std::to_string(code) +
                  (classText(code).empty() ? ", which has none"
                                           : " (\"" + std::string(classText(code)) + "\")"));
}

// Where each kind of cell stands in a row, found once from the columns rather than for each of
// a large CSV's million cells.
struct RowShape {
    struct ByteCell {
        std::size_t at;
        const UnitColumn* column; // the class code or a field
    };
    std::size_t unit = 0;
    std::optional<std::size_t> name;
    std::optional<std::size_t> classText;
    std::vector<ByteCell> bytes;
};

RowShape shapeOf(const std::vector<const UnitColumn*>& columns) {
    RowShape shape;
    for (std::size_t at = 0; at < columns.size(); ++at) {
        const UnitColumn* column = columns[at];
        if (!column)
            continue;
        switch (column->kind) {
        case UnitColumn::Kind::Unit:
            shape.unit = at;
            break;
        case UnitColumn::Kind::Name:
            shape.name = at;
            break;
        case UnitColumn::Kind::ClassText:
            shape.classText = at;
            break;
        case UnitColumn::Kind::ClassCode:
        case UnitColumn::Kind::Field:
            shape.bytes.push_back({at, column});
            break;
        }
    }
    return shape;
}

void applyName(Record& record, std::string_view cell) {
    if (sameName(cell, record))
        return;
    refuseControlCharacters(std::string(cell));
    checkName(std::string(cell));
    setName(record, cell);
}

// Applies one row's cells to its record; a bad cell is noted, not applied. The Class Text is
// checked last, against the class code the row leaves.
void applyRow(Record& record, const CsvRecord& row, const RowShape& shape,
              ImportProblems& problems) {
    if (shape.name) {
        const std::string_view cell = row.fields[*shape.name];
        try {
            applyName(record, cell);
        } catch (const Failure& failure) {
            problems.inCell(row.line, "Name", cell, failure.what());
        }
    }
    for (const auto& [at, column] : shape.bytes) {
        const std::string_view cell = row.fields[at];
        try {
            record[column->field->offset] = storedByte(*column->field, cell);
        } catch (const Failure& failure) {
            problems.inCell(row.line, column->header, cell, failure.what());
        }
    }
    if (shape.classText) {
        try {
            checkClassText(row.fields[*shape.classText], record);
        } catch (const Failure& failure) {
            problems.inCell(row.line, "Class Text", failure.what());
        }
    }
}

// The unit number of a row: a whole number from 0 to the highest count; "7.5" is no unit. Plain
// digits, as every row of an export holds, are read without the number rule's steps.
std::optional<int> unitOf(std::string_view cell, int line, ImportProblems& problems) {
    if (!cell.empty() && cell.size() <= 5 &&
        std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int unit = 0;
        for (char c : cell)
            unit = unit * 10 + (c - '0');
        if (unit <= kMaxCount - 1)
            return unit;
    }
    const std::optional<double> value = parseNumber(cell);
    if (!value) {
        problems.inCell(line, "Unit", shownCell(cell) + " is not a unit number");
        return std::nullopt;
    }
    if (*value != std::floor(*value) || *value < 0 || *value > kMaxCount - 1) {
        problems.inCell(line, "Unit",
                        shownCell(cell) + " is not a unit number from 0 to " +
                            std::to_string(kMaxCount - 1));
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// A file shorter than its count says is damaged: an import would pad it with zero records.
void refuseDamaged(ByteSpan equipment, int count, const std::string& described) {
    const auto needed = static_cast<std::size_t>(recordOffset(count));
    if (equipment.size() < needed)
        throw Failure(described + " is damaged: its count says " + std::to_string(count) +
                      " units, which need " + std::to_string(needed) + " bytes, but it has " +
                      std::to_string(equipment.size()) +
                      " (`kavrell-data check` says more); nothing was imported.");
}

} // namespace

std::optional<Bytes> importUnits(CsvInput& csv, ByteSpan equipment, const std::string& described) {
    const UnitRecords units = readUnitRecords(equipment, described);
    refuseDamaged(equipment, units.count, described);
    ImportProblems problems(csv.source());
    const std::vector<const UnitColumn*> columns = columnsOf(csv, problems);
    problems.throwIfAny();
    const RowShape shape = shapeOf(columns);

    CopyOnChange file(equipment);
    // A record is its 50 bytes in a row; placed whole, as a large import has thousands.
    const auto put = [&file](int unit, const Record& record) {
        file.writeBytes(recordOffset(unit), record);
    };
    std::map<int, Record> added; // units after the last, appended at the end
    std::vector<int> lineOfUnit(kMaxCount, 0);
    CsvRecord row;
    while (csv.nextRow(row)) {
        const std::optional<int> unit = unitOf(row.fields[shape.unit], row.line, problems);
        if (!unit)
            continue;
        if (const int first = lineOfUnit[*unit]; first != 0) {
            problems.inCell(row.line, "Unit",
                            "unit " + std::to_string(*unit) + " is given twice (first on line " +
                                std::to_string(first) + ")");
            continue;
        }
        lineOfUnit[*unit] = row.line;
        Record record = *unit < units.count ? units.record(*unit) : newRecord();
        applyRow(record, row, shape, problems);
        if (*unit < units.count)
            put(*unit, record);
        else
            added[*unit] = record;
    }
    int count = units.count;
    for (const auto& [unit, record] : added) {
        if (unit != count) {
            problems.inCell(lineOfUnit[unit], "Unit",
                            "unit " + std::to_string(unit) +
                                " would leave a gap: the next new unit is " +
                                std::to_string(count));
            break;
        }
        put(unit, record);
        ++count;
    }
    problems.throwIfAny();
    if (count != units.count)
        writeCount(file, count);
    return std::move(file).release();
}

} // namespace kavrell::data
