// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_executable.h"

#include "formats/purchase_table.h"
#include "platform/channels.h"
#include "platform/failure.h"

#include <string>

namespace kavrell {

void openGameExecutable(ChannelTable& channels, int channel, std::string_view path) {
    channels.openExisting(channel, path, kGameFile);
    checkHoldsTheTable(channels, channel);
}

void checkHoldsTheTable(const ChannelTable& channels, int channel) {
    const long long length = channels.size(channel);
    if (length < kTableEnd)
        throw Failure("Cannot use " + channels.nameOf(channel) + ": it is " +
                      std::to_string(length) + " bytes long, shorter than the " +
                      std::to_string(kTableEnd) +
                      " bytes that reach the end of the purchase-list table.");
}

} // namespace kavrell
