// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "gamedata/csv.h"
#include "gamedata/unit_table.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kavrell::data {

// Where each kind of cell stands in a row of the units CSV, found once from its header rather
// than for each of a large CSV's million cells.
struct RowShape {
    // A cell that gives one byte of the record: the class code or a field.
    struct ByteCell {
        std::size_t at;
        const UnitColumn* column;
    };
    // What each column of the header holds, by position, for reading a row in one pass.
    enum class Role { Unit, Name, ClassText, Byte, Ignored };
    struct Column {
        Role role = Role::Ignored;
        std::size_t byteCell = 0; // for Byte: its place in `bytes`
        int offset = 0;           // and the byte's in the record
        bool cost = false;        // shown as the byte times 12
    };

    std::size_t unit = 0;
    std::optional<std::size_t> name;
    std::optional<std::size_t> classText;
    std::vector<ByteCell> bytes;
    std::vector<Column> columns;
    Record given{}; // 0xFF for each record byte that a byte cell gives, else 0
};

// `columns` as the header names them, nothing for a column that is not known.
[[nodiscard]] RowShape shapeOf(const std::vector<const UnitColumn*>& columns);

// One row's cells as an import applies them. A cell of plain digits, as every cell of an export
// is, has its byte read as the row was scanned; any other goes by the number rule.
struct UnitRow {
    struct TextCell {
        std::size_t byteCell; // its place in the shape's `bytes`
        std::string_view text;
    };
    int line = 0;
    std::string_view unit;
    int plainUnit = -1; // the unit number, when its cell is plain digits up to the highest
    std::string_view name;
    std::string_view classText;
    // The byte of each byte cell at its place in the record: a plain cell's as it was read, the
    // others' once converted from `texts`.
    Record bytes{};
    std::vector<TextCell> texts;
};

// Reads the next row when it is plain: on one line, without quotes, with as many fields as the
// header, and a Unit cell. False, with nothing read, for any other row, and at the end.
[[nodiscard]] bool readPlainRow(CsvInput& csv, const RowShape& shape, UnitRow& row);
// The same from a reader of rows with that separator.
[[nodiscard]] bool readPlainRow(CsvReader& rows, char separator, const RowShape& shape,
                                UnitRow& row);

// Reads the next row that holds a value, any row the CSV reader reads; false at the end.
[[nodiscard]] bool readRow(CsvInput& csv, const RowShape& shape, UnitRow& row);

} // namespace kavrell::data
