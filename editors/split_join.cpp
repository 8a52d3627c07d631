// SPDX-License-Identifier: GPL-3.0-or-later
#include "split_join.h"

#include "formats/byte_source.h"
#include "list_folder.h"
#include "platform/channels.h"
#include "platform/convert.h"

#include <optional>

namespace kavrell {

namespace {

// The slots of a list file up to and including its first 255, 255 slot.
std::optional<ListSlots> readListToJoin(ChannelTable& channels, const ListFolder& folder,
                                        int list) {
    const std::string path = folder.file(list);
    if (!ChannelTable::exists(path))
        return std::nullopt;
    const OpenChannel open(channels, kJoinListChannel, path, listFileTitle(list));
    ChannelBytes file(channels, kJoinListChannel);
    ListSlots slots;
    for (int k = 1; k <= kListWindow; ++k) {
        slots.push_back(readSlot(file, listSlotOffset(k)));
        if (slots.back().isFullTerminator())
            return slots;
    }
    return std::nullopt;
}

} // namespace

std::vector<Slot> splitIntoListFiles(ChannelTable& channels, int gameChannel,
                                     const ListFolder& folder) {
    ChannelBytes game(channels, gameChannel);
    std::vector<Slot> table;
    int file = 1;
    int channel = kFirstSplitListChannel;
    int offset = 0;
    channels.open(channel, folder.file(file), listFileTitle(file));
    for (int j = 1; j <= kSlotCount; ++j) {
        const Slot slot = readSlot(game, tableSlotOffset(j));
        table.push_back(slot);
        ChannelBytes list(channels, channel);
        if (slot.isTerminator()) {
            writeSlot(list, offset, kTerminator);
            file = checked16(file + 1LL, "the list file number");
            channel = checked16(channel + 1LL, "the list channel");
            channels.open(channel, folder.file(file), listFileTitle(file));
            offset = 0;
        } else {
            writeSlot(list, offset, slot);
            offset = checked16(offset + 2LL, "the list file offset");
        }
    }
    return table;
}

ListsToJoin readListsToJoin(ChannelTable& channels, const ListFolder& folder) {
    ListsToJoin join;
    std::size_t needed = 0;
    for (int list = 1; list <= kListCount; ++list) {
        std::optional<ListSlots> slots = readListToJoin(channels, folder, list);
        if (!slots) {
            join.problem = "List file \"" + listFileName(list) + "\" has no end within its first " +
                           std::to_string(kListWindow) + " slots: nothing was saved.";
            return join;
        }
        needed += slots->size();
        join.lists.push_back(std::move(*slots));
    }
    if (needed > kSlotCount)
        join.problem = "The lists need " + std::to_string(needed) + " slots, but the table has " +
                       std::to_string(kSlotCount) + ": nothing was saved.";
    return join;
}

void joinIntoTable(ChannelTable& channels, int gameChannel, const std::vector<ListSlots>& lists) {
    ChannelBytes game(channels, gameChannel);
    int slotNumber = 0;
    for (const ListSlots& list : lists)
        for (const Slot& slot : list)
            writeSlot(game, tableSlotOffset(++slotNumber), slot);
}

} // namespace kavrell
