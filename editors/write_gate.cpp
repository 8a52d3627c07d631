// SPDX-License-Identifier: GPL-3.0-or-later
#include "write_gate.h"

#include "platform/channels.h"
#include "platform/journaled_write.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "window/reporter.h"

namespace kavrell {

WriteGate::WriteGate(ChannelTable& channels, Reporter& reporter, bool keepOriginals)
    : channels_(channels), reporter_(reporter), keepOriginals_(keepOriginals) {}

WriteHold WriteGate::open(int channel, std::string_view what) {
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    if (!file)
        return WriteHold(nullptr);
    if (std::shared_ptr<const WriterLock> held = held_[*file].lock())
        return WriteHold(std::move(held));
    const std::string described = channels_.nameOf(channel);
    std::optional<WriterLock> lock = WriterLock::tryTake(systemPath(*file), described);
    if (!lock) {
        reporter_.notice("Nothing was written into " + described +
                         ": another program is writing it now (kavrell-data, or a second "
                         "editor). Try again when it has finished.");
        return {};
    }
    if (const std::optional<std::string> done = rollBackUnfinishedWrite(*lock, described))
        reporter_.notice(*done);
    if (keepOriginals_)
        if (const std::optional<std::string> problem = keepOriginal(systemPath(*file))) {
            reporter_.notice(*problem + " Nothing was written into " + std::string(what) + ".");
            return {};
        }
    auto shared = std::make_shared<const WriterLock>(std::move(*lock));
    held_[*file] = shared;
    return WriteHold(std::move(shared));
}

} // namespace kavrell
