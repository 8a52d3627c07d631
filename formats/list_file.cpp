// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_file.h"

#include "byte_store.h"

namespace kavrell {

// Walks slots 1 to 200 and stops at the first slot whose high byte is 255, whatever its low byte.
// A 0, 0 slot is skipped, not passed on. decodeSlot throws at a slot above 32767, so the units
// before it have already reached `each`.
void forEachShownUnit(ByteStore& list, const std::function<void(int unit)>& each) {
    for (int k = 1; k <= kListWindow; ++k) {
        const Slot slot = readSlot(list, listSlotOffset(k));
        if (slot.isTerminator())
            return;
        if (const int unit = decodeSlot(slot); unit != 0)
            each(unit);
    }
}

std::optional<int> endSlotForAdding(ByteStore& list) {
    // Only slots 1 to 199 are searched, so an end at slot 200 gives nothing. A slot with high byte
    // 255 but another low byte does not match and the search goes on past it.
    for (int k = 1; k < kListWindow; ++k)
        if (readSlot(list, listSlotOffset(k)).isFullTerminator())
            return k;
    return std::nullopt;
}

std::optional<long long> endSlotForRemoving(ByteStore& list, long long size) {
    // Only the high byte is tested, so 255 with any low byte ends the list. For a size of 10
    // bytes, slots 1 to 5 are searched.
    for (long long k = 1; listSlotOffset(k) < size; ++k)
        if (list.readByte(listSlotOffset(k) + 1) == kTerminatorByte)
            return k;
    return std::nullopt;
}

// Counts only non-zero slots, as forEachShownUnit skips them. For slots 5, 0, 7, entry 1 gives
// slot 3. No end is looked for here; `end` alone bounds the walk.
std::optional<long long> shownSlot(ByteStore& list, int entry, long long end) {
    int seen = 0;
    for (long long k = 1; k < end; ++k) {
        if (readSlot(list, listSlotOffset(k)).isZero())
            continue;
        if (seen++ == entry)
            return k;
    }
    return std::nullopt;
}

std::optional<ListSlots> listSlotsToJoin(ByteStore& list) {
    ListSlots slots;
    // Slots with high byte 255 but another low byte, and 0, 0 slots, are kept as ordinary slots.
    // An end at slot 200 is accepted and yields 199 slots.
    for (int k = 1; k <= kListWindow; ++k) {
        const Slot slot = readSlot(list, listSlotOffset(k));
        if (slot.isFullTerminator())
            return slots;
        slots.push_back(slot);
    }
    return std::nullopt;
}

std::string listFileWithoutEnd(int list) {
    return "List file \"" + listFileName(list) + "\" has no end within its first " +
           std::to_string(kListWindow) + " slots";
}

} // namespace kavrell
