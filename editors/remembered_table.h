// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/purchase_table.h"

#include <optional>
#include <vector>

namespace kavrell {

class ListFolder;

// The table as Read Files split it, kept in a file beside the list files, so that Save Changes
// can tell whether the game executable's table changed since (a slot write of the fast editor,
// an import, another program), also across a restart of the editor. The file holds the 620
// slots, low byte first, as the table does.

// Keeps the table that Read Files split, or that Save Changes wrote. A file that cannot be
// written is a failure.
void rememberTable(const ListFolder& folder, const std::vector<Slot>& table);

// The table last kept, or nothing when there is none (list files of an older run) or the file
// does not hold a whole table.
[[nodiscard]] std::optional<std::vector<Slot>> rememberedTable(const ListFolder& folder);

// How many of the first `slots` slots differ between two tables.
[[nodiscard]] int changedSlots(const std::vector<Slot>& before, const std::vector<Slot>& now,
                               int slots);

} // namespace kavrell
