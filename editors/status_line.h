// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace kavrell {

class ChannelTable;
class Reporter;

// The status line of a click, gathered while it runs and told to the reporter once it is over:
// the handlers say what they wrote or refused, in the player's terms, and add notes (an
// original that was kept); with it goes the standing notice of separator mode.
class StatusLine {
  public:
    explicit StatusLine(Reporter& reporter) : reporter_(reporter) {}

    // What the click did. A later line replaces an earlier one: Create says more than the
    // Save it runs.
    void say(std::string line);
    // A click refused by a rule: said on the line and shown as a notice.
    void refuse(const std::string& text);
    // Added to the click's line, after a semicolon.
    void note(std::string note);

    // After every click and typed text: the click's line, if it said one, or an empty line
    // after a failure, so that no earlier line stands beside a click that failed; then the
    // standing notice.
    void tell(bool failed, const std::string& standing);

  private:
    Reporter& reporter_;
    std::string line_;
    std::vector<std::string> notes_;
};

// The name of the file open on a channel as the status line gives it: its last name on disk.
[[nodiscard]] std::string fileNameOn(const ChannelTable& channels, int channel);

} // namespace kavrell
