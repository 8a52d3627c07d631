// SPDX-License-Identifier: GPL-3.0-or-later
#include "purchase_table.h"

#include "byte_store.h"
#include "platform/convert.h"

#include <algorithm>

namespace kavrell {

std::string listTitle(int list) {
    return std::string(kCountryCaptions[countryOfList(list)]) + " / " +
           std::string(kTypeCaptions[typeOfList(list)]);
}

std::string listFileName(int list) {
    return toText(list);
}

std::string listFileTitle(int list) {
    return "list file " + listFileName(list);
}

Slot encodeSlot(double unit) {
    // For 700: 700 / 256 = 2.73 gives high 2, base 512 and low 188. How a negative or fractional
    // rest is taken is left to toByte.
    const std::uint8_t high = toByte(integerPart(unit / kByteValues), "the unit number of a slot");
    // The base goes through checked16, the same check decodeSlot applies to a slot's value.
    const int base =
        checked16(static_cast<long long>(kByteValues) * high, "the unit number of a slot");
    return Slot{toByte(unit - base, "the unit number of a slot"), high};
}

int decodeSlot(Slot slot) {
    // slotValue ranges from 0 to 65535, and checked16 decides which of those values are accepted.
    return checked16(slotValue(slot), "the unit number of a slot");
}

Slot readSlot(ByteStore& bytes, long long offset) {
    const std::uint8_t low = bytes.readByte(offset);
    return Slot{low, bytes.readByte(offset + 1)};
}

void writeSlot(ByteStore& bytes, long long offset, Slot slot) {
    // The low byte is written first, then the high byte, matching the order readSlot reads them.
    bytes.writeByte(offset, slot.low);
    bytes.writeByte(offset + 1, slot.high);
}

std::vector<Slot> readTable(ByteStore& game) {
    std::vector<Slot> table;
    table.reserve(kSlotCount);
    for (int j = 1; j <= kSlotCount; ++j)
        table.push_back(readSlot(game, tableSlotOffset(j)));
    return table;
}

int terminatorCount(const std::vector<Slot>& table) {
    // Counts with the same high-byte test that cutTable uses to end a list, so a terminator's low
    // byte does not matter.
    return static_cast<int>(std::count_if(table.begin(), table.end(),
                                          [](const Slot& slot) { return slot.isTerminator(); }));
}

std::optional<std::string> whyTableIsCut(long long size) {
    // kTableEnd is just past slot 620's high byte, so a size of exactly 774176 passes and 774175
    // fails.
    if (size >= kTableEnd)
        return std::nullopt;
    return "has " + std::to_string(size) +
           " bytes and ends before the end of the purchase-list table at byte " +
           std::to_string(kTableEnd);
}

std::optional<std::string> whyListTooLong(std::size_t units) {
    // 199 units pass and 200 fail.
    if (units <= static_cast<std::size_t>(kMaxListUnits))
        return std::nullopt;
    return std::to_string(units) + " units, but a list holds at most " +
           std::to_string(kMaxListUnits);
}

std::string notASlotUnit(std::string_view shown) {
    return std::string(shown) + " is not a unit number from 0 to " + std::to_string(kMaxSlotUnit);
}

std::string unitNotInFile(std::string_view shown, int unitCount, std::string_view file) {
    // Only a count of 1 takes the singular: 0 gives "0 units".
    return "unit " + std::string(shown) + " is not in " + std::string(file) + ", which has " +
           std::to_string(unitCount) + (unitCount == 1 ? " unit" : " units");
}

} // namespace kavrell
