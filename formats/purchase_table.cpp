// SPDX-License-Identifier: GPL-3.0-or-later
#include "purchase_table.h"

#include "byte_source.h"
#include "platform/convert.h"

namespace kavrell {

std::string listFileName(int list) {
    return toText(list);
}

std::string listFileTitle(int list) {
    return "list file " + listFileName(list);
}

Slot encodeSlot(double unit) {
    const std::uint8_t high = toByte(integerPart(unit / kByteValues), "the unit number of a slot");
    const int base =
        checked16(static_cast<long long>(kByteValues) * high, "the unit number of a slot");
    return Slot{toByte(unit - base, "the unit number of a slot"), high};
}

int decodeSlot(Slot slot) {
    return checked16(slotValue(slot), "the unit number of a slot");
}

Slot readSlot(ByteSource& bytes, long long offset) {
    const std::uint8_t low = bytes.readByte(offset);
    return Slot{low, bytes.readByte(offset + 1)};
}

void writeSlot(ByteSource& bytes, long long offset, Slot slot) {
    bytes.writeByte(offset, slot.low);
    bytes.writeByte(offset + 1, slot.high);
}

} // namespace kavrell
