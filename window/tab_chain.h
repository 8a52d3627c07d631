// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window_model.h"

#include <vector>

namespace kavrell {

// Where Tab and Shift+Tab move the focus, the same in every view: to the control with the next
// higher (or lower) tab index that can take the focus, wrapping around. Labels and frames never
// take it; any other control takes it while it and every frame around it are visible and
// enabled; of an option group only the selected member takes it.
class TabChain {
  public:
    explicit TabChain(const WindowModel& window);

    // The position of the control that takes the focus after the one at `from` (-1: none has
    // it), or -1 when no control can take the focus.
    [[nodiscard]] int next(int from, bool forward) const;
    [[nodiscard]] bool takesFocus(int position) const;
    // Whether a control of this kind can ever take the focus.
    [[nodiscard]] static bool canFocus(ControlKind kind);

  private:
    const WindowModel& window_;
    std::vector<int> order_; // the positions of the controls that can take the focus, by tab index
};

} // namespace kavrell
