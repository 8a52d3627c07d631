// SPDX-License-Identifier: GPL-3.0-or-later
#include "split_join.h"

#include "formats/byte_store.h"
#include "formats/list_file.h"
#include "list_folder.h"
#include "platform/channels.h"
#include "platform/paths.h"

#include <optional>

namespace kavrell {

namespace {

// The slots of a list file before its first 255, 255 slot, which must lie within its first 200.
std::optional<ListSlots> readListToJoin(ChannelTable& channels, const ListFolder& folder,
                                        int list) {
    const std::string path = folder.file(list);
    // A missing file gives nullopt, which readListsToJoin turns into a problem that names that
    // list file.
    if (!ChannelTable::exists(path))
        return std::nullopt;
    // Every list is read through the same join channel in turn, so only one list file is held on
    // it at a time.
    const OpenChannel open(channels, kJoinListChannel, path, listFileTitle(list));
    ChannelBytes file(channels, kJoinListChannel);
    return listSlotsToJoin(file);
}

// List file `file` on its split channel: the one the check before the split left open on it,
// or opened now.
int splitListChannel(ChannelTable& channels, const ListFolder& folder, int file) {
    // List file k goes on channel 19 + k: file 3 goes on 20 + 3 - 1 = 22.
    const int channel = kFirstSplitListChannel + file - 1;
    const std::string path = folder.file(file);
    // Paths are compared after resolving, so a file that listFilesChangedSince left open here
    // under another spelling is not opened a second time.
    if (channels.pathOnDisk(channel) != std::optional<std::string>(resolvePath(path)))
        channels.open(channel, path, listFileTitle(file));
    return channel;
}

} // namespace

// Each piece of the table goes to its own list file, its terminator written as 255, 255. The
// pieces, terminators as they stand, are the table again.
std::vector<Slot> splitIntoListFiles(ChannelTable& channels, int gameChannel,
                                     const ListFolder& folder) {
    ChannelBytes game(channels, gameChannel);
    const std::vector<TablePiece> pieces = cutTable(game);
    std::vector<Slot> table;
    // The returned table keeps each terminator exactly as it was read, in its place after the
    // piece's slots. A piece without a terminator adds only its slots.
    for (const TablePiece& piece : pieces) {
        table.insert(table.end(), piece.slots.begin(), piece.slots.end());
        if (piece.terminator)
            table.push_back(*piece.terminator);
    }
    // Piece index `at` goes to list file `at + 1`.
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        ChannelBytes list(channels, splitListChannel(channels, folder, static_cast<int>(at) + 1));
        // The pre-increment puts the first slot at listSlotOffset(1). A piece of 3 slots fills
        // offsets 1 to 3 and puts its terminator at 4.
        long long k = 0;
        for (const Slot& slot : pieces[at].slots)
            writeSlot(list, listSlotOffset(++k), slot);
        if (pieces[at].terminator)
            writeSlot(list, listSlotOffset(++k), kTerminator);
    }
    return table;
}

ListsToJoin readListsToJoin(ChannelTable& channels, const ListFolder& folder) {
    ListsToJoin join;
    // Lists are read in order from 1. The first missing file stops the loop, and the lists already
    // read stay in join.lists, so callers must check problem first.
    for (int list = 1; list <= kListCount; ++list) {
        std::optional<ListSlots> slots = readListToJoin(channels, folder, list);
        if (!slots) {
            join.problem = listFileWithoutEnd(list) + ": nothing was saved.";
            return join;
        }
        join.lists.push_back(std::move(*slots));
    }
    // The fit check runs only once every list file was found.
    if (const std::optional<std::string> problem = whyListsDoNotFit(join.lists))
        join.problem = "Nothing was saved: " + *problem + ".";
    return join;
}

std::vector<int> listFilesChangedSince(ChannelTable& channels, const ListFolder& folder,
                                       const std::vector<Slot>& kept) {
    std::vector<int> changed;
    int list = 1;
    ListSlots slots;
    // Slots gather until a terminator. The terminator then closes list `list` and triggers its
    // comparison; slots after the kListCount-th terminator are ignored.
    for (const Slot& slot : kept) {
        if (list > kListCount)
            break;
        if (!slot.isTerminator()) {
            slots.push_back(slot);
            continue;
        }
        const std::string path = folder.file(list);
        // A missing file is skipped and is not counted as changed.
        if (ChannelTable::exists(path)) {
            ChannelBytes file(channels, splitListChannel(channels, folder, list));
            // A file whose read gives nullopt never equals the kept list, so it is reported as
            // changed.
            if (listSlotsToJoin(file) != std::optional<ListSlots>(slots))
                changed.push_back(list);
        }
        slots.clear();
        ++list;
    }
    return changed;
}

void closeCheckedListFiles(ChannelTable& channels) {
    // Covers exactly the channels that listFilesChangedSince can open, files 1 to kListCount.
    for (int list = 1; list <= kListCount; ++list)
        channels.close(kFirstSplitListChannel + list - 1);
}

} // namespace kavrell
