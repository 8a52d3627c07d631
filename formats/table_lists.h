// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "purchase_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavrell {

class ByteStore;

// The purchase-list table list by list. Walking it, every slot whose high byte is 255 ends a
// list and the next list begins after it; packing lists into it writes each with a 255, 255 end.

// The slots of one list, its terminator left out.
using ListSlots = std::vector<Slot>;

// A stretch of the table that one terminator ends, or the slots after the last terminator.
struct TablePiece {
    int firstSlot = 1; // the table slot where it begins; 621 for an empty last piece
    ListSlots slots;
    std::optional<Slot> terminator; // as it stands; nothing for the piece after the last one
};

// The 620 slots cut after every terminator, as the full editor's split cuts them into list
// files: one piece per terminator, and one more for the slots after the last terminator.
[[nodiscard]] std::vector<TablePiece> cutTable(ByteStore& game);

// The table as the game reads it: 168 lists, then the tail.
struct TableLists {
    std::vector<ListSlots> lists;   // each list found
    std::vector<Slot> terminators;  // as they stand, one per list found
    std::vector<int> firstSlots;    // the table slot where each list begins
    int tailStart = kSlotCount + 1; // the first slot after the 168th terminator
    std::vector<Slot> tail;         // every slot after it, terminators of old lists too
    std::vector<Slot> unended;      // with fewer than 168 terminators: the slots after the last
};
[[nodiscard]] TableLists readTableLists(ByteStore& game);
// The same from a game executable's bytes; bytes past their end read as 0.
[[nodiscard]] TableLists readTableLists(std::span<const std::uint8_t> game);

// How many slots the lists take in the table, each with its terminator.
[[nodiscard]] std::size_t packedSlots(std::span<const ListSlots> lists);

// Why the lists cannot be packed into the table, or nothing when they fit:
// "the lists need 621 slots with their ends, but the table has 620".
[[nodiscard]] std::optional<std::string> whyListsDoNotFit(std::span<const ListSlots> lists);

// Writes the lists into the table one after another from slot 1, each ended by 255, 255, and
// zero slots as 0, 0, so that no byte of an earlier arrangement stays inside the lists; the
// slots after the last list stay as they are. Lists that do not fit fail before the first write.
void packLists(ByteStore& game, std::span<const ListSlots> lists);

} // namespace kavrell
