// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table_lists.h"

#include <functional>
#include <optional>

namespace kavrell {

class ByteStore;

// The walks over a list file of the full editor: slots from slot 1, the list ended by a slot
// whose high byte is 255. Each walk stops where the editor's click has always stopped: most
// look at the first 200 slots only, as the game's lists are read, and removing a unit searches
// up to the file's end.

// Each non-zero slot's unit number before the first slot whose high byte is 255, among the
// first 200 slots: what "Available Units" shows. A slot above 32767 fails as it is reached.
void forEachShownUnit(ByteStore& list, const std::function<void(int unit)>& each);

// Where adding a unit puts it: the first 255, 255 slot among slots 1 to 199, so that the new
// end stays within the first 200 slots. Nothing for a list that is full or has no end.
[[nodiscard]] std::optional<int> endSlotForAdding(ByteStore& list);

// Where removing a unit finds the end: the first slot whose high byte is 255, searched up to
// the end of the file of `size` bytes and never past it.
[[nodiscard]] std::optional<long long> endSlotForRemoving(ByteStore& list, long long size);

// The slot that entry `entry` of "Available Units" shows: the (entry + 1)-th non-zero slot
// before slot `end`.
[[nodiscard]] std::optional<long long> shownSlot(ByteStore& list, int entry, long long end);

// The slots that Save Changes joins into the table: those before the first 255, 255 slot, which
// must lie within the first 200; nothing when it does not.
[[nodiscard]] std::optional<ListSlots> listSlotsToJoin(ByteStore& list);

// How Save Changes names a list file without such an end: "List file "77" has no end within its
// first 200 slots".
[[nodiscard]] std::string listFileWithoutEnd(int list);

} // namespace kavrell
