// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_rules.h"

#include <algorithm>

namespace kavrell {

// A control is enabled through its frames only if it and each container above it are enabled.
bool enabledThroughFrames(const WindowModel& window, const Control& control) {
    // Walks from the control up through container() until it reaches a control that has none.
    for (const Control* c = &control; c != nullptr; c = window.container(*c))
        if (!c->enabled)
            return false;
    return true;
}

int markAfterRefill(int markBefore, int itemCount) {
    // Example: a mark at 7 after a refill to 5 items gives 4, and a mark at 2 stays 2.
    if (markBefore < 0 || itemCount <= 0)
        return -1;
    return std::min(markBefore, itemCount - 1);
}

} // namespace kavrell
