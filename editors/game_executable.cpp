// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_executable.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/channels.h"
#include "platform/failure.h"
#include "write_gate.h"

#include <string>

namespace kavrell {

void openGameExecutable(ChannelTable& channels, WriteGate& gate, int channel,
                        std::string_view path) {
    channels.openExisting(channel, path, kGameFile);
    // The interrupted write is put back before any check reads the file, so the checks below judge
    // the restored bytes rather than a half-written table.
    gate.settle(channel);
    ChannelBytes bytes(channels, channel);
    // The executable checks come first; only a file that passes them is tested for holding the
    // whole table.
    checkIsGameExecutable(bytes, channels.size(channel), channels.nameOf(channel));
    checkHoldsTheTable(channels, channel);
}

void checkHoldsTheTable(const ChannelTable& channels, int channel) {
    // whyTableIsCut gives a reason only when the size falls short of the table's end, and that
    // reason is spliced in after "it" in the failure text.
    if (const std::optional<std::string> cut = whyTableIsCut(channels.size(channel)))
        throw Failure("Cannot use " + channels.nameOf(channel) + ": it " + *cut + ".");
}

void checkIsEquipmentFileOn(ChannelTable& channels, int channel) {
    ChannelBytes bytes(channels, channel);
    checkIsEquipmentFile(bytes, channels.size(channel), channels.nameOf(channel));
}

} // namespace kavrell
