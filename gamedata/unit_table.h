// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "gamedata/csv.h"
#include "platform/whole_file.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// The columns of the units table, in order: the unit number, the name, the class code and its
// text, every field the unit editor shows (headed by its caption, holding what the editor shows:
// the cost times 12), then the four bytes the editor never shows.
struct UnitColumn {
    enum class Kind { Unit, Name, ClassCode, ClassText, Field };
    std::string header;
    Kind kind;
    const RecordField* field = nullptr; // for Field, and for ClassCode
};

[[nodiscard]] const std::vector<UnitColumn>& unitColumns();

// A unit's cell of a column, as text.
[[nodiscard]] std::string unitCell(const UnitColumn& column, int unit, const Record& record);

// Every unit record from 0 to count - 1 of an equipment file, read from its bytes, which must
// outlive this; what the file does not hold reads as zeros.
struct UnitRecords {
    int count = 0;
    std::span<const std::uint8_t> bytes;
    [[nodiscard]] Record record(int unit) const;
};
// Throws Failure when the count cannot be read (a high byte of 128 or more).
[[nodiscard]] UnitRecords readUnitRecords(ByteSpan equipment, const std::string& described);
[[nodiscard]] int unitCount(ByteSpan equipment, const std::string& described);

// The CSV is handed to `sink` piece by piece, so that a large table needs no large buffer.
void writeUnitsCsv(const UnitRecords& units, const CsvStyle& style,
                   const std::function<void(std::string_view)>& sink);
[[nodiscard]] std::string unitsAsCsv(const UnitRecords& units, const CsvStyle& style = {});
[[nodiscard]] std::string unitsAsJson(const UnitRecords& units);

} // namespace kavrell::data
