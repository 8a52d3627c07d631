// SPDX-License-Identifier: GPL-3.0-or-later
#include "originals.h"

#include "platform/channels.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "status_line.h"

namespace kavrell {

namespace fs = std::filesystem;

Originals::Originals(ChannelTable& channels, StatusLine& status, bool keep)
    : channels_(channels), status_(status), keep_(keep) {}

bool Originals::keptBeforeWriting(int channel, std::string_view what) {
    // With copies turned off, every write is allowed.
    if (!keep_)
        return true;
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    // A channel with no path on disk has no file to copy, so the write goes ahead.
    if (!file)
        return true;
    const fs::path copy = originalCopyOf(systemPath(*file));
    std::error_code error;
    // Existence is checked before keepOriginal runs, so that only a copy made by this call is
    // noted, not one kept earlier.
    const bool keptBefore = fs::exists(copy, error);
    const std::optional<std::string> problem = keepOriginal(systemPath(*file));
    // When keeping fails, the handler is refused and writes nothing.
    if (problem) {
        status_.refuse(*problem + " Nothing was written into " + std::string(what) + ".");
        return false;
    }
    if (!keptBefore && fs::exists(copy, error)) {
        // The UTF-8 filename is copied byte for byte into a std::string for the status text.
        const std::u8string name = copy.filename().u8string();
        status_.note("kept the original as " + std::string(name.begin(), name.end()));
    }
    return true;
}

} // namespace kavrell
