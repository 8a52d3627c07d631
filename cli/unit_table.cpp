/*
 * Fixes the columns of the unit table and turns the equipment file's unit records into CSV and
 * JSON. makeColumns builds the column order once, and unitColumns keeps it in a static, so export
 * and the import's header lookup see the same list. readUnitRecords reads the count and then every
 * record up front. unitsAsCsv and unitsAsJson walk those records, writing numbers directly and
 * taking the Name and Class Text cells from unitCell.
 */
#include "unit_table.h"

#include "formats/byte_source.h"
#include "input_error.h"
#include "platform/failure.h"

#include "csv.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace kavrell::data {

namespace {

// Three passes over recordFields keep the groups in this order whatever order the fields are
// declared in; a field with any rule other than ClassCode, Byte, Cost or Hidden gets no column.
std::vector<UnitColumn> makeColumns() {
    std::vector<UnitColumn> columns{{"Unit", UnitColumn::Kind::Unit},
                                    {"Name", UnitColumn::Kind::Name}};
    for (const RecordField& field : recordFields())
        if (field.rule == FieldRule::ClassCode)
            columns.push_back({"Class Code", UnitColumn::Kind::ClassCode, &field});
    columns.push_back({"Class Text", UnitColumn::Kind::ClassText});
    for (const RecordField& field : recordFields())
        if (field.rule == FieldRule::Byte || field.rule == FieldRule::Cost)
            columns.push_back({std::string(field.caption), UnitColumn::Kind::Field, &field});
    for (const RecordField& field : recordFields())
        if (field.rule == FieldRule::Hidden)
            columns.push_back({std::string(field.caption), UnitColumn::Kind::Field, &field});
    return columns;
}

void appendNumber(std::string& out, int value) {
    // Twelve chars hold any 32-bit int: -2147483648 takes eleven. to_chars writes no terminator,
    // so the append takes the range up to the returned pointer.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

int shownValue(const RecordField& field, const Record& record) {
    const std::uint8_t byte = record[field.offset];
    // A Cost field shows its byte through shownCost; every other field shows the raw byte, 0 to
    // 255.
    return field.rule == FieldRule::Cost ? shownCost(byte) : byte;
}

} // namespace

const std::vector<UnitColumn>& unitColumns() {
    static const std::vector<UnitColumn> columns = makeColumns();
    return columns;
}

std::string unitCell(const UnitColumn& column, int unit, const Record& record) {
    switch (column.kind) {
    case UnitColumn::Kind::Unit:
        return std::to_string(unit);
    case UnitColumn::Kind::Name:
        return decodeName(record);
    case UnitColumn::Kind::ClassCode:
    case UnitColumn::Kind::Field:
        return std::to_string(shownValue(*column.field, record));
    case UnitColumn::Kind::ClassText:
        return std::string(classText(record[field::kClassCode]));
    }
    return {};
}

UnitRecords readUnitRecords(const Bytes& equipment, const std::string& described) {
    MemoryBytes file(equipment);
    UnitRecords units;
    try {
        units.count = readCount(file);
    } catch (const Failure& failure) {
        // Only a count that cannot be read becomes an InputError naming the file; a Failure from
        // readRecord passes through unchanged.
        throw InputError("Cannot read the units of " + described + ": " + failure.what() + ".");
    }
    // A negative count reserves nothing and runs no loop, leaving the records empty.
    units.records.reserve(units.count > 0 ? units.count : 0);
    for (int unit = 0; unit < units.count; ++unit)
        units.records.push_back(readRecord(file, unit));
    return units;
}

std::string unitsAsCsv(const UnitRecords& units) {
    const std::vector<UnitColumn>& columns = unitColumns();
    std::string out;
    // About 120 bytes a row plus 512 for the header is only a guess against most regrowth; the
    // string grows past it as needed.
    out.reserve(static_cast<std::size_t>(units.count) * 120 + 512);
    CsvRow header;
    for (const UnitColumn& column : columns)
        header.push_back(column.header);
    appendCsvRow(out, header);
    for (int unit = 0; unit < units.count; ++unit) {
        const Record& record = units.records[unit];
        for (std::size_t at = 0; at < columns.size(); ++at) {
            if (at > 0)
                out += ',';
            const UnitColumn& column = columns[at];
            // Numbers are appended unquoted; only the text cells, Name and Class Text, go through
            // appendCsvField.
            if (column.kind == UnitColumn::Kind::Unit)
                appendNumber(out, unit);
            else if (column.kind == UnitColumn::Kind::ClassCode ||
                     column.kind == UnitColumn::Kind::Field)
                appendNumber(out, shownValue(*column.field, record));
            else
                appendCsvField(out, unitCell(column, unit, record));
        }
        out += "\r\n";
    }
    return out;
}

std::string unitsAsJson(const UnitRecords& units) {
    // ordered_json keeps each object's keys in insertion order rather than sorted, so every row
    // lists its keys in column order, as the CSV does.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int unit = 0; unit < units.count; ++unit) {
        nlohmann::ordered_json row;
        for (const UnitColumn& column : unitColumns()) {
            if (column.kind == UnitColumn::Kind::Name || column.kind == UnitColumn::Kind::ClassText)
                row[column.header] = unitCell(column, unit, units.records[unit]);
            else if (column.kind == UnitColumn::Kind::Unit)
                row[column.header] = unit;
            else
                row[column.header] = shownValue(*column.field, units.records[unit]);
        }
        list.push_back(std::move(row));
    }
    return list.dump(2) + "\n";
}

} // namespace kavrell::data
