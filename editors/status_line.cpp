// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_line.h"

#include "platform/channels.h"
#include "platform/paths.h"
#include "window/reporter.h"

namespace kavrell {

void StatusLine::say(std::string line) {
    line_ = std::move(line);
}

void StatusLine::refuse(const std::string& text) {
    say(text);
    reporter_.notice(text);
}

void StatusLine::note(std::string note) {
    notes_.push_back(std::move(note));
}

void StatusLine::tell(bool failed, const std::string& standing) {
    // Notes follow the said line after "; ", or stand alone when nothing was said. "Saved unit 3"
    // plus a note "kept the original as x.orig" gives "Saved unit 3; kept the original as x.orig".
    // Both are cleared so the next click starts empty.
    std::string line = std::move(line_);
    for (const std::string& note : notes_)
        line += (line.empty() ? "" : "; ") + note;
    line_.clear();
    notes_.clear();
    // After a failure an empty line is still sent, replacing the earlier line.
    if (!line.empty() || failed)
        reporter_.status(line);
    reporter_.standingNotice(standing);
}

std::string fileNameOn(const ChannelTable& channels, int channel) {
    const std::optional<std::string> path = channels.pathOnDisk(channel);
    // A channel with no file on disk gives an empty name.
    if (!path)
        return {};
    const std::u8string name = systemPath(*path).filename().u8string();
    return std::string(name.begin(), name.end());
}

} // namespace kavrell
