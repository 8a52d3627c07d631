// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window_model.h"

#include <vector>

namespace kavrell {

// A control that a view must draw anew, and whether the items of a list changed (to be
// filled again) or only its selection or flags.
struct ControlChange {
    int position = 0;
    bool itemsChanged = false;
};

// What changed in the window since a view last drew it. The first call names every control, so
// the view draws the whole window from it.
class RedrawList {
  public:
    explicit RedrawList(WindowModel& window) : window_(window) {}

    [[nodiscard]] std::vector<ControlChange> take();

  private:
    WindowModel& window_;
    std::vector<unsigned> drawnItems_; // each control's items revision as last drawn
};

} // namespace kavrell
