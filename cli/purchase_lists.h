// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "csv.h"
#include "formats/purchase_table.h"
#include "platform/whole_file.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavrell::data {

// The purchase-list table as the full editor's split sees it: list after list, each ended by
// the first slot whose high byte is 255; the slots after the 168th terminator are the tail.
struct TableLists {
    std::vector<std::vector<Slot>> lists; // the slots of each list found, terminator left out
    std::vector<Slot> terminators;        // as they stand, one per list found
    std::vector<int> firstSlots;          // the table slot where each list begins
    int tailStart = kSlotCount + 1;       // the first slot after the 168th terminator
    std::vector<Slot> tail;
    std::vector<Slot> unended; // with fewer than 168 terminators: the slots after the last
};

// Reads the table from a game executable's bytes (bytes past the end read as 0).
[[nodiscard]] TableLists readTableLists(ByteSpan game);

// The unit number of a slot as the table holds it, high byte x 256 + low byte.
[[nodiscard]] constexpr int slotValue(Slot slot) {
    return slot.high * 256 + slot.low;
}

// The names of units by number, when an equipment file was given; read on demand from its
// bytes, which must outlive this.
struct UnitNames {
    std::span<const std::uint8_t> equipment;
    int count = 0;
    [[nodiscard]] std::optional<std::string> of(int unit) const;
};
[[nodiscard]] UnitNames unitNames(ByteSpan equipment, const std::string& described);
UnitNames unitNames(Bytes&&, const std::string&) = delete; // the names would outlive the bytes

// "Germany / Tank"
[[nodiscard]] std::string listTitle(int list);

[[nodiscard]] std::string listsAsCsv(const TableLists& table, const UnitNames* names,
                                     const CsvStyle& style = {});
[[nodiscard]] std::string listsAsJson(const TableLists& table, const UnitNames* names);

} // namespace kavrell::data
