// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/table_lists.h"

#include <string>
#include <vector>

namespace kavrell {

class ChannelTable;
class ListFolder;

// The full editor's work files: the purchase-list table split into list files "1" to "168"
// (and the tail file "169") in the list folder, and joined back.

// The channels of the split and the join, each opened and closed within one handler.
inline constexpr int kSplitGameChannel = 10;
inline constexpr int kSplitEquipmentChannel = 11;
inline constexpr int kFirstSplitListChannel = 20; // list file k on channel 19 + k
inline constexpr int kJoinGameChannel = 11;
inline constexpr int kJoinListChannel = 21;

// Splits the table of the game executable open on `gameChannel` into list files "1", "2", ...:
// each list with its terminator as 255, 255, the next file begun after every terminator. Each
// list file stays open on its channel until the caller closes every channel; one that is open
// there already (from listFilesChangedSince) is written as it is. Gives the table's 620 slots as
// it read them.
std::vector<Slot> splitIntoListFiles(ChannelTable& channels, int gameChannel,
                                     const ListFolder& folder);

// List files "1" to "168", each with an end within its first 200 slots, that together fit in
// the table; otherwise `problem` says, in the player's words, why nothing can be saved. Each list
// holds the slots before its file's first 255, 255 slot.
struct ListsToJoin {
    std::vector<ListSlots> lists;
    std::string problem;
};
[[nodiscard]] ListsToJoin readListsToJoin(ChannelTable& channels, const ListFolder& folder);

// The list files "1" to "168" whose lists differ from those of `kept`, the table as Read Files
// last split it or Save Changes last wrote it: edits that Save Changes has not written. A list
// file that is missing holds nothing to lose, and is not made. Each list file read is left open
// on the channel the split writes it on, so that a split that follows opens every list file
// once; the caller closes them.
[[nodiscard]] std::vector<int> listFilesChangedSince(ChannelTable& channels,
                                                     const ListFolder& folder,
                                                     const std::vector<Slot>& kept);
// Closes the list files that listFilesChangedSince left open, when no split follows.
void closeCheckedListFiles(ChannelTable& channels);

// The list file the split writes after the last list: the table's tail. The join deletes it.
inline constexpr int kTailFile = kListCount + 1;

} // namespace kavrell
