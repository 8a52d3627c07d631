// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_table.h"

#include "formats/byte_store.h"
#include "platform/charset.h"
#include "platform/failure.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <memory>

namespace kavrell::data {

namespace {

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
        return std::to_string(shownValue(*column.field, record[column.field->offset]));
    case UnitColumn::Kind::ClassText:
        return std::string(classText(record[field::kClassCode]));
    }
    return {};
}

int unitCount(ByteSpan equipment, const std::string& described) {
    BytesView file(equipment);
    try {
        return readCount(file);
    } catch (const Failure& failure) {
        throw Failure("Cannot read the units of " + described + ": " + failure.what() + ".");
    }
}

UnitRecords readUnitRecords(ByteSpan equipment, const std::string& described) {
    return UnitRecords{unitCount(equipment, described), equipment};
}

Record UnitRecords::record(int unit) const {
    Record record{};
    const auto start = static_cast<std::size_t>(recordOffset(unit));
    if (start < bytes.size()) // memcpy: an import reads thousands of records
        std::memcpy(record.data(), bytes.data() + start,
                    std::min<std::size_t>(kRecordSize, bytes.size() - start));
    return record;
}

namespace {

// A short text of up to four bytes, ready to copy: the digits of a number, or one character of
// a name in UTF-8.
struct Piece {
    char text[4];
    std::uint8_t length;
};

Piece pieceOf(std::string_view text) {
    Piece piece{};
    std::memcpy(piece.text, text.data(), text.size());
    piece.length = static_cast<std::uint8_t>(text.size());
    return piece;
}

// The longest row a unit can give: a name of 20 characters of up to 3 bytes, each maybe a
// doubled quote, and every other cell at its longest.
constexpr std::size_t kLongestRow = 1024;
constexpr std::size_t kRowsAtOnce = 64;

// The texts of every byte value, looked up rather than formatted for each of the many cells of
// a large table: as a number, as a cost, and as a character of a name.
struct ByteTexts {
    std::array<Piece, 256> numbers;
    std::array<Piece, 256> costs;
    std::array<Piece, 256> characters;
};

const ByteTexts& byteTexts() {
    static const ByteTexts texts = [] {
        ByteTexts made{};
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<std::uint8_t>(byte);
            made.numbers[byte] = pieceOf(std::to_string(byte));
            made.costs[byte] = pieceOf(std::to_string(shownCost(b)));
            made.characters[byte] = pieceOf(byte == 0 ? std::string() : byteCharacter(b));
        }
        return made;
    }();
    return texts;
}

// Writes into a buffer through a cursor held in a local, which the compiler can keep in a
// register: every write through a char pointer might otherwise change a member cursor.
void put(char*& at, const Piece& piece) {
    std::memcpy(at, piece.text, sizeof piece.text);
    at += piece.length;
}

void put(char*& at, std::string_view text) {
    if (text.empty())
        return; // an empty view may hold no pointer at all
    std::memcpy(at, text.data(), text.size());
    at += text.size();
}

// A name as CSV, quoted where it needs to be and guarded where it begins as a formula does, each
// byte as its character in UTF-8.
void putName(char*& at, const Record& record, char separator, const ByteTexts& texts) {
    const std::size_t length = nameLength(record);
    bool quoted = false;
    for (std::size_t r = 0; r < length; ++r) {
        const char c = static_cast<char>(record[field::kName + r]);
        quoted = quoted || c == separator || c == '"' || c == '\r' || c == '\n';
    }
    if (quoted)
        *at++ = '"';
    if (needsFormulaGuard(
            std::string_view(reinterpret_cast<const char*>(&record[field::kName]), length)))
        *at++ = kFormulaGuard;
    for (std::size_t r = 0; r < length; ++r) {
        const std::uint8_t byte = record[field::kName + r];
        if (byte == '"')
            *at++ = '"';
        put(at, texts.characters[byte]);
    }
    if (quoted)
        *at++ = '"';
}

// One unit's row, ended by CRLF.
void putRow(char*& at, int unit, const Record& record, const std::vector<UnitColumn>& columns,
            char separator, const ByteTexts& texts) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            *at++ = separator;
        const UnitColumn& column = columns[c];
        switch (column.kind) {
        case UnitColumn::Kind::Unit:
            at = std::to_chars(at, at + 12, unit).ptr;
            break;
        case UnitColumn::Kind::Name:
            putName(at, record, separator, texts);
            break;
        case UnitColumn::Kind::ClassText: // none begins as a formula does
            put(at, classText(record[field::kClassCode]));
            break;
        case UnitColumn::Kind::ClassCode:
        case UnitColumn::Kind::Field: {
            const std::uint8_t byte = record[column.field->offset];
            put(at,
                column.field->rule == FieldRule::Cost ? texts.costs[byte] : texts.numbers[byte]);
            break;
        }
        }
    }
    put(at, "\r\n");
}

} // namespace

// The rows go through a small buffer that is handed on whenever it fills: with tens of
// thousands of units, a string per cell, or the whole table at once, would cost more than
// reading the file.
void writeUnitsCsv(const UnitRecords& units, const CsvStyle& style,
                   const std::function<void(std::string_view)>& sink) {
    const std::vector<UnitColumn>& columns = unitColumns();
    std::string header(csvStart(style));
    CsvRow names;
    for (const UnitColumn& column : columns)
        names.push_back(column.header);
    appendCsvRow(header, names, style.separator);
    sink(header);
    const ByteTexts& texts = byteTexts();
    const std::unique_ptr<char[]> buffer(new char[kRowsAtOnce * kLongestRow]);
    char* at = buffer.get();
    for (int unit = 0; unit < units.count; ++unit) {
        putRow(at, unit, units.record(unit), columns, style.separator, texts);
        if (static_cast<std::size_t>(at - buffer.get()) > (kRowsAtOnce - 1) * kLongestRow) {
            sink(std::string_view(buffer.get(), static_cast<std::size_t>(at - buffer.get())));
            at = buffer.get();
        }
    }
    sink(std::string_view(buffer.get(), static_cast<std::size_t>(at - buffer.get())));
}

std::string unitsAsCsv(const UnitRecords& units, const CsvStyle& style) {
    std::string out;
    writeUnitsCsv(units, style, [&out](std::string_view piece) { out += piece; });
    return out;
}

std::string unitsAsJson(const UnitRecords& units) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int unit = 0; unit < units.count; ++unit) {
        nlohmann::ordered_json row;
        for (const UnitColumn& column : unitColumns()) {
            if (column.kind == UnitColumn::Kind::Name || column.kind == UnitColumn::Kind::ClassText)
                row[column.header] = unitCell(column, unit, units.record(unit));
            else if (column.kind == UnitColumn::Kind::Unit)
                row[column.header] = unit;
            else
                row[column.header] =
                    shownValue(*column.field, units.record(unit)[column.field->offset]);
        }
        list.push_back(std::move(row));
    }
    return list.dump(2) + "\n";
}

} // namespace kavrell::data
