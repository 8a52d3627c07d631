/*
 * Converts unit numbers to and from two-byte purchase-list slots, moves slots through channels
 * byte by byte, and derives list numbers and file names from the window's options.
 */
#include "purchase_table.h"

#include "platform/channels.h"
#include "platform/convert.h"
#include "window/window_model.h"

namespace kavrell {

std::string listFileName(int list) {
    return toText(list);
}

std::string listFileTitle(int list) {
    return "list file " + listFileName(list);
}

int currentListNumber(const WindowModel& window) {
    // Type index 2 in country index 3 gives 1 + 2 + 12 × 3 = list 39.
    return 1 + window.selectedMember("Uopc") + kTypeCount * window.selectedMember("Upan");
}

Slot encodeSlot(double unit) {
    // Unit 300: high byte 1, base 256, low byte 300 - 256 = 44.
    const std::uint8_t high = toByte(integerPart(unit / 256), "the unit number of a slot");
    const int base = checked16(256LL * high, "the unit number of a slot");
    return Slot{toByte(unit - base, "the unit number of a slot"), high};
}

Slot readSlot(ChannelTable& channels, int channel, long long offset) {
    const std::uint8_t low = channels.readByte(channel, offset);
    return Slot{low, channels.readByte(channel, offset + 1)};
}

void writeSlot(ChannelTable& channels, int channel, long long offset, Slot slot) {
    channels.writeByte(channel, offset, slot.low);
    channels.writeByte(channel, offset + 1, slot.high);
}

int decodeSlot(Slot slot) {
    // Slot low 44, high 1 decodes back to 256 + 44 = 300.
    const int high = checked16(slot.high * 256LL, "the unit number of a slot");
    return checked16(high + static_cast<long long>(slot.low), "the unit number of a slot");
}

} // namespace kavrell
