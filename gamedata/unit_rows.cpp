// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kavrell::data {

namespace {

RowShape::Role roleOf(const UnitColumn* column) {
    if (!column)
        return RowShape::Role::Ignored;
    switch (column->kind) {
    case UnitColumn::Kind::Unit:
        return RowShape::Role::Unit;
    case UnitColumn::Kind::Name:
        return RowShape::Role::Name;
    case UnitColumn::Kind::ClassText:
        return RowShape::Role::ClassText;
    case UnitColumn::Kind::ClassCode:
    case UnitColumn::Kind::Field:
        break;
    }
    return RowShape::Role::Byte;
}

} // namespace

RowShape shapeOf(const std::vector<const UnitColumn*>& columns) {
    RowShape shape;
    for (std::size_t at = 0; at < columns.size(); ++at) {
        const UnitColumn* column = columns[at];
        RowShape::Column placed{roleOf(column)};
        switch (placed.role) {
        case RowShape::Role::Unit:
            shape.unit = at;
            break;
        case RowShape::Role::Name:
            shape.name = at;
            break;
        case RowShape::Role::ClassText:
            shape.classText = at;
            break;
        case RowShape::Role::Byte:
            placed.byteCell = shape.bytes.size();
            placed.offset = column->field->offset;
            placed.cost = column->field->rule == FieldRule::Cost;
            shape.bytes.push_back({at, column});
            shape.given[static_cast<std::size_t>(placed.offset)] = 0xFF;
            break;
        case RowShape::Role::Ignored:
            break;
        }
        shape.columns.push_back(placed);
    }
    return shape;
}

namespace {

// The number that a cell of one to four plain digits spells, read from the four bytes at once
// without a branch for each digit: most cells of an export are bytes and costs of one to four
// digits, whose varying length a loop over the bytes would mispredict at nearly every cell.
// Nothing (-1) for any other cell. `end`: the end of the text, which the cell lies before.
inline int fourDigits(std::string_view cell, const char* end) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    const std::size_t length = cell.size();
    if (length - 1 >= 4) // none, or more than four
        return -1;
    std::uint32_t word = 0;
    if (end - cell.data() >= 4)
        std::memcpy(&word, cell.data(), sizeof word);
    else // the last cell of the text
        for (std::size_t at = 0; at < length; ++at)
            word |= std::uint32_t{static_cast<unsigned char>(cell[at])} << (8 * at);
    const std::uint32_t digits = word ^ 0x30303030; // a digit's byte becomes its value
    // A byte above 9 sets its top bit in one of the two terms; a carry only goes past the first.
    const std::uint32_t cellBytes = 0xFFFFFFFF >> (32 - 8 * length);
    if (((digits + 0x76767676) | digits) & 0x80808080 & cellBytes)
        return -1;
    // The digits moved to the top, zeros before them; then pairs joined, and the two pairs.
    std::uint32_t value = digits << (32 - 8 * length);
    value = (value * 10 + (value >> 8)) & 0x00FF00FF;
    value = (value * 100 + (value >> 16)) & 0xFFFF;
    return static_cast<int>(value);
}

// The unit number of a cell of plain digits up to the highest, as the number rule reads it;
// -1 for any other cell.
int plainUnit(std::string_view cell) {
    constexpr std::size_t kMostDigits = 5; // 32767
    if (cell.empty() || cell.size() > kMostDigits)
        return -1;
    unsigned value = 0;
    for (char c : cell) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value <= unsigned{kMaxCount - 1} ? static_cast<int>(value) : -1;
}

// The byte of a cell of plain digits, as the number rule reads it (a cost divided by 12); any
// other cell is left to the number rule.
inline void placeByte(const RowShape::Column& column, std::string_view cell, const char* end,
                      UnitRow& row) {
    const int value = fourDigits(cell, end);
    int byte = value;
    if (column.cost) // the integer part of the cost / 12, as storedWholeCost has it
        byte = value >= 0 && value <= kMaxCost ? value / kCostUnit : -1;
    if (byte >= 0 && byte < kByteValues)
        row.bytes[static_cast<std::size_t>(column.offset)] = static_cast<std::uint8_t>(byte);
    else
        row.texts.push_back({column.byteCell, cell});
}

// Places one cell of a plain row; false for a row the CSV reader must read.
bool place(const RowShape::Column& column, std::string_view cell, const char* end, UnitRow& row) {
    switch (column.role) {
    case RowShape::Role::Byte:
        placeByte(column, cell, end, row);
        return true;
    case RowShape::Role::Unit:
        row.unit = cell;
        row.plainUnit = plainUnit(cell);
        return !cell.empty(); // maybe a blank row, which the CSV reader passes over
    case RowShape::Role::Name:
        row.name = cell;
        return true;
    case RowShape::Role::ClassText:
        row.classText = cell;
        return true;
    case RowShape::Role::Ignored:
        return true;
    }
    return true;
}

} // namespace

// The row's cells run from one stop byte to the next: each but the last must end at the
// separator, the last at a line break. A quote, a row of another width, or a last row without a
// line break is left to the CSV reader.
bool readPlainRow(CsvReader& rows, char separator, const RowShape& shape, UnitRow& row) {
    const CsvReader::Unread unread = rows.unread();
    const char* const text = unread.text.data();
    const char* const end = text + unread.text.size();
    CsvStopScan stops(unread.text, separator);
    row.texts.clear();
    const std::size_t last = shape.columns.size() - 1;
    const char* start = text;
    for (std::size_t column = 0; column < last; ++column) {
        const char* const stop = stops.next();
        if (!stop || *stop != separator)
            return false;
        const RowShape::Column& placed = shape.columns[column];
        const std::string_view cell(start, static_cast<std::size_t>(stop - start));
        if (placed.role == RowShape::Role::Byte) // most cells, placed without the steps of place()
            placeByte(placed, cell, end, row);
        else if (!place(placed, cell, end, row))
            return false;
        start = stop + 1;
    }
    const char* const stop = stops.next();
    if (!stop || (*stop != '\n' && *stop != '\r') ||
        !place(shape.columns[last], std::string_view(start, static_cast<std::size_t>(stop - start)),
               end, row))
        return false;
    const char* const next = stop + (*stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
    row.line = unread.line;
    rows.skipLine(static_cast<std::size_t>(next - text));
    return true;
}

bool readPlainRow(CsvInput& csv, const RowShape& shape, UnitRow& row) {
    return readPlainRow(csv.rows(), csv.separator(), shape, row);
}

bool readRow(CsvInput& csv, const RowShape& shape, UnitRow& row) {
    CsvRecord record;
    if (!csv.nextRow(record))
        return false;
    row.line = record.line;
    row.unit = record.fields[shape.unit];
    row.plainUnit = -1;
    row.name = shape.name ? record.fields[*shape.name] : std::string_view();
    row.classText = shape.classText ? record.fields[*shape.classText] : std::string_view();
    row.texts.clear();
    for (std::size_t cell = 0; cell < shape.bytes.size(); ++cell)
        row.texts.push_back({cell, record.fields[shape.bytes[cell].at]});
    return true;
}

} // namespace kavrell::data
