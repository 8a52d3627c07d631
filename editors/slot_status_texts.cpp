// SPDX-License-Identifier: GPL-3.0-or-later
#include "slot_status_texts.h"

namespace kavrell {

namespace {

std::string unitOf(Slot slot) {
    // A slot whose bits hold no unit number is named as such instead of showing a number.
    if (!holdsSlotUnit(slot))
        return "a slot that holds no unit number";
    return "unit " + std::to_string(slotValue(slot));
}

std::string listEnds(int count) {
    const std::string ends = "the table has " + std::to_string(count) + " list ends";
    // With kListCount at 168: a count of 167 gives "...; the game needs 168", 170 gives "...; the
    // game reads the first 168", and 168 gives "..., as the game needs".
    if (count < kListCount)
        return ends + "; the game needs " + std::to_string(kListCount);
    if (count > kListCount)
        return ends + "; the game reads the first " + std::to_string(kListCount);
    return ends + ", as the game needs";
}

} // namespace

std::string slotContents(const std::vector<Slot>& table, int slot) {
    // The list number is one more than the list ends found before `slot`, so an end belongs to the
    // list it closes. For the slots [unit 5, end, unit 7], slot 2 is the end of list 1 and slot 3
    // lies in list 2. `slot` is taken from 1 up to the table's size and is not checked.
    int list = 1;
    for (int j = 1; j < slot; ++j)
        if (table[j - 1].isTerminator())
            ++list;
    const Slot held = table[slot - 1];
    // Once kListCount ends lie before it, the slot falls past every list the game reads.
    if (list > kListCount)
        return (held.isTerminator() ? std::string("a list end") : unitOf(held)) + " after the " +
               std::to_string(kListCount) + " lists";
    if (held.isTerminator())
        return "the end of " + listTitle(list);
    return unitOf(held) + " of " + listTitle(list);
}

std::string slotWritten(const std::vector<Slot>& before, int slot, Slot written,
                        bool separatorMode) {
    // In separator mode the text names a list end, whatever `written` holds.
    const std::string now =
        separatorMode ? std::string("a list end, in separator mode") : unitOf(written);
    std::string line = "Slot " + std::to_string(slot) + " now holds " + now + " (it held " +
                       slotContents(before, slot) + ")";
    const int endsBefore = terminatorCount(before);
    // The new count is derived rather than recounted: drop one if the old slot was an end, add one
    // if the written slot is. Writing an end over a unit in a table with 168 ends gives 169 and
    // appends the list-end sentence; writing a unit over a unit appends nothing.
    const int endsAfter =
        endsBefore - (before[slot - 1].isTerminator() ? 1 : 0) + (written.isTerminator() ? 1 : 0);
    if (endsAfter != endsBefore)
        line += ": " + listEnds(endsAfter);
    return line;
}

} // namespace kavrell
