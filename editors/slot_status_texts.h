// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/purchase_table.h"

#include <string>
#include <vector>

namespace kavrell {

// The status line's words for the slots of the purchase-list table.

// What slot `slot` (from 1) of the table holds, named by the list it lies in: "unit 40 of
// Germany / Tank", "the end of Norway / Infantry", "unit 7 after the 168 lists".
[[nodiscard]] std::string slotContents(const std::vector<Slot>& table, int slot);

// The line after the fast editor wrote `written` into slot `slot` of the table that was
// `before`: what the slot holds now and held before, and, where the write changed how many
// lists the table holds, how many list ends it has against the 168 the game reads.
[[nodiscard]] std::string slotWritten(const std::vector<Slot>& before, int slot, Slot written,
                                      bool separatorMode);

} // namespace kavrell
