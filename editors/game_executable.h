// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace kavrell {

class ChannelTable;
class WriteGate;

// Opens the game executable on `channel`, puts back a write into it that was cut short (so that
// no half-written table is listed or split), and checks that it holds the whole purchase-list
// table and is no equipment file. A path that names no file is refused, not created; so is a file
// that ends before the table does: its missing slots would read as zeros, and a write into them
// would grow the file outside the table.
void openGameExecutable(ChannelTable& channels, WriteGate& gate, int channel,
                        std::string_view path);

// Fails unless the file open on `channel` reaches the end of the table, also when it was cut
// short after it was opened: every handler that writes slots asks first.
void checkHoldsTheTable(const ChannelTable& channels, int channel);

// Fails unless the file open on `channel` may be the equipment file: a program or a file
// shorter than its count says is refused, as every command of kavrell-data refuses it, before
// a Save writes a record into it.
void checkIsEquipmentFileOn(ChannelTable& channels, int channel);

} // namespace kavrell
