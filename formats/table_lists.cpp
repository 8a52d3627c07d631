// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_lists.h"

#include "byte_store.h"
#include "platform/failure.h"

namespace kavrell {

std::vector<TablePiece> cutTable(ByteStore& game) {
    // Starts with one piece at slot 1. Each terminator closes the current piece and opens a new
    // one at the next slot, so N terminators give N + 1 pieces. A terminator at slot 620 leaves an
    // empty last piece at slot 621.
    std::vector<TablePiece> pieces(1);
    for (int j = 1; j <= kSlotCount; ++j) {
        const Slot slot = readSlot(game, tableSlotOffset(j));
        if (!slot.isTerminator()) {
            pieces.back().slots.push_back(slot);
            continue;
        }
        pieces.back().terminator = slot;
        pieces.push_back(TablePiece{j + 1, {}, std::nullopt});
    }
    return pieces;
}

namespace {

void appendTail(const TablePiece& piece, std::vector<Slot>& tail) {
    tail.insert(tail.end(), piece.slots.begin(), piece.slots.end());
    if (piece.terminator)
        tail.push_back(*piece.terminator);
}

} // namespace

TableLists readTableLists(ByteStore& game) {
    const std::vector<TablePiece> pieces = cutTable(game);
    TableLists table;
    for (const TablePiece& piece : pieces) {
        // Once 168 lists are found, every later piece goes to the tail in table order, its
        // terminator included. The last piece never has a terminator, so it becomes `unended` only
        // when fewer than 168 lists were found.
        if (table.lists.size() == static_cast<std::size_t>(kListCount)) {
            appendTail(piece, table.tail);
        } else if (piece.terminator) {
            table.lists.push_back(piece.slots);
            table.terminators.push_back(*piece.terminator);
            table.firstSlots.push_back(piece.firstSlot);
        } else {
            table.unended = piece.slots;
        }
    }
    if (table.lists.size() == static_cast<std::size_t>(kListCount))
        table.tailStart = table.firstSlots.back() + static_cast<int>(table.lists.back().size()) + 1;
    return table;
}

TableLists readTableLists(std::span<const std::uint8_t> game) {
    BytesView bytes(game);
    return readTableLists(bytes);
}

std::size_t packedSlots(std::span<const ListSlots> lists) {
    std::size_t slots = 0;
    // Each list counts one extra slot for its terminator: lists of 2 and 0 units take 3 + 1 = 4.
    for (const ListSlots& list : lists)
        slots += list.size() + 1;
    return slots;
}

std::optional<std::string> whyListsDoNotFit(std::span<const ListSlots> lists) {
    const std::size_t needed = packedSlots(lists);
    // Exactly 620 slots still fit.
    if (needed <= static_cast<std::size_t>(kSlotCount))
        return std::nullopt;
    return "the lists need " + std::to_string(needed) +
           " slots with their ends, but the table has " + std::to_string(kSlotCount);
}

void packLists(ByteStore& game, std::span<const ListSlots> lists) {
    // The check comes before any write, so a refusal leaves the table as it was.
    if (const std::optional<std::string> problem = whyListsDoNotFit(lists))
        throw Failure("Nothing was written to the table: " + *problem + ".");
    // The counter is incremented before each write, so the first slot written is slot 1. Slots
    // after the last terminator are never touched.
    int slot = 0;
    for (const ListSlots& list : lists) {
        for (const Slot& unit : list)
            writeSlot(game, tableSlotOffset(++slot), unit);
        // Every end is written as 255, 255, whatever form the terminators read from the table had.
        writeSlot(game, tableSlotOffset(++slot), kTerminator);
    }
}

} // namespace kavrell
