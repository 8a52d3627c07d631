// SPDX-License-Identifier: GPL-3.0-or-later
#include "originals.h"

#include "platform/channels.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "window/reporter.h"

namespace kavrell {

Originals::Originals(ChannelTable& channels, Reporter& reporter, bool keep)
    : channels_(channels), reporter_(reporter), keep_(keep) {}

bool Originals::keptBeforeWriting(int channel, std::string_view what) {
    if (!keep_)
        return true;
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    if (!file)
        return true;
    const std::optional<std::string> problem = keepOriginal(systemPath(*file));
    if (problem)
        reporter_.notice(*problem + " Nothing was written into " + std::string(what) + ".");
    return !problem;
}

} // namespace kavrell
