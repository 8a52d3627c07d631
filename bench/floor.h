// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/channels.h"

#include <map>
#include <vector>

namespace kavrell::bench {

// The bare cost of a click's file access: its trace of opens, single-byte positioned reads and
// writes and closes, replayed on the same files with nothing else around them.
class Floor {
  public:
    // `standing`: the channels open before the click, which the trace uses without opening.
    Floor(std::vector<Access> trace, const std::map<int, std::string>& standing);
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    void run();
    [[nodiscard]] long long count(Access::Kind kind) const;

  private:
    std::vector<Access> trace_;
    std::map<int, int> standing_;
};

} // namespace kavrell::bench
