// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/reporter.h"

#include <string>
#include <vector>

namespace kavrell::test {

// Keeps the messages that the editor would show.
class RecordingReporter : public Reporter {
  public:
    void failure(const std::string& message) override { failures.push_back(message); }
    void notice(const std::string& message) override { notices.push_back(message); }

    std::vector<std::string> failures;
    std::vector<std::string> notices;
};

} // namespace kavrell::test
