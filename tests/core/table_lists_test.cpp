// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/byte_store.h"
#include "formats/table_lists.h"
#include "platform/failure.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

namespace kavrell::test {
namespace {

// A slot whose high byte is the terminator but whose low byte is 7; it still ends a list.
const Slot kOddEnd{7, kTerminatorByte}; // an end as an old arrangement may have left it

// Slots unit 5, odd end, T, {0, 0}, unit 9, T cut into pieces: [unit 5 | odd end], [ | T], [{0,
// 0}, unit 9 from slot 4 | T], then slots 7 to 620 (614 slots) with no end; {0, 0} counts as a
// slot, not an end.
TEST(TableLists, EveryTerminatorEndsAPieceAndTheLastPieceHasNone) {
    MemoryBytes game(gameWithSlots({unitSlot(5), kOddEnd, T, {0, 0}, unitSlot(9), T}));
    const std::vector<TablePiece> pieces = cutTable(game);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].slots, ListSlots{unitSlot(5)});
    EXPECT_EQ(pieces[0].terminator, kOddEnd);
    EXPECT_TRUE(pieces[1].slots.empty());
    EXPECT_EQ(pieces[2].firstSlot, 4);
    EXPECT_EQ(pieces[2].slots, (ListSlots{{0, 0}, unitSlot(9)}));
    EXPECT_EQ(pieces[3].firstSlot, 7);
    EXPECT_EQ(pieces[3].slots.size(), static_cast<std::size_t>(kSlotCount - 6));
    EXPECT_FALSE(pieces[3].terminator);
}

// 168 one-unit lists put their ends in the even slots 2 to 336, so list 2 begins at slot 3 and the
// tail at slot 337 with 620 − 336 = 284 slots; the odd end there comes after the 168th end, so it
// stays in the tail.
TEST(TableLists, The168thEndBeginsTheTailAndFewerEndsLeaveAnUnendedList) {
    std::vector<Slot> slots;
    for (int list = 1; list <= kListCount; ++list) {
        slots.push_back(unitSlot(list));
        slots.push_back(T);
    }
    slots.push_back(unitSlot(999));
    slots.push_back(kOddEnd); // an end of an earlier arrangement, in the tail
    TableLists table = readTableLists(gameWithSlots(slots));
    ASSERT_EQ(table.lists.size(), static_cast<std::size_t>(kListCount));
    EXPECT_EQ(table.firstSlots[1], 3);
    EXPECT_EQ(table.tailStart, 2 * kListCount + 1);
    ASSERT_EQ(table.tail.size(), static_cast<std::size_t>(kSlotCount - 2 * kListCount));
    EXPECT_EQ(table.tail[1], kOddEnd);
    EXPECT_TRUE(table.unended.empty());

    // The 168th end in slot 620: the tail is empty and begins after the table.
    std::vector<Slot> full(kSlotCount - kListCount, unitSlot(3));
    // 452 unit slots, then 168 ends in slots 453 to 620: the tail would begin at 621.
    full.insert(full.end(), kListCount, T);
    table = readTableLists(gameWithSlots(full));
    EXPECT_EQ(table.tailStart, kSlotCount + 1);
    EXPECT_TRUE(table.tail.empty());

    // One end gives one list; unit 6 has no end and goes to unended, and the tail start is past
    // the table.
    table = readTableLists(gameWithSlots({unitSlot(4), T, unitSlot(6)}));
    EXPECT_EQ(table.lists.size(), 1u);
    EXPECT_EQ(table.unended.front(), unitSlot(6));
    EXPECT_EQ(table.tailStart, kSlotCount + 1);
}

// Each list gets T after it, so the empty list is a lone T; slot 7 onward keeps its unit 77, and
// the byte count is unchanged.
TEST(TableLists, PackingEndsEachListWithAFullTerminatorAndKeepsTheSlotsAfter) {
    const Bytes before = gameWithSlots(std::vector<Slot>(kSlotCount, unitSlot(77)));
    MemoryBytes game(before);
    packLists(game, std::vector<ListSlots>{{unitSlot(1), {0, 0}}, {}, {unitSlot(2)}});
    const std::vector<Slot> expected{unitSlot(1), {0, 0}, T, T, unitSlot(2), T, unitSlot(77)};
    for (int slot = 1; slot <= static_cast<int>(expected.size()); ++slot)
        EXPECT_EQ(tableSlot(game.bytes(), slot), expected[slot - 1]) << slot;
    EXPECT_EQ(game.bytes().size(), before.size());
}

// 452 units in one list plus 168 ends fill exactly 620 slots; one more unit in list 6 needs 621,
// so packLists throws and the bytes stay as they were.
TEST(TableLists, ListsFitInExactly620SlotsWithTheirEnds) {
    std::vector<ListSlots> lists(kListCount);
    lists[0].assign(kSlotCount - kListCount, unitSlot(1));
    EXPECT_EQ(packedSlots(lists), static_cast<std::size_t>(kSlotCount));
    EXPECT_EQ(whyListsDoNotFit(lists), std::nullopt);

    lists[5].push_back(unitSlot(2));
    EXPECT_EQ(whyListsDoNotFit(lists),
              "the lists need 621 slots with their ends, but the table has 620");
    const Bytes before = gameWithLists(fullTableLists());
    MemoryBytes game(before);
    EXPECT_THROW(packLists(game, lists), Failure);
    EXPECT_EQ(game.bytes(), before) << "nothing is written when the lists do not fit";
}

} // namespace
} // namespace kavrell::test
