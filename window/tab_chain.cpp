// SPDX-License-Identifier: GPL-3.0-or-later
#include "tab_chain.h"

#include <algorithm>

namespace kavrell {

// The order is fixed once from control kinds; whether a member can take the focus now is checked
// again at every step.
TabChain::TabChain(const WindowModel& window) : window_(window) {
    const std::vector<Control>& controls = window.controls();
    for (int at = 0; at < static_cast<int>(controls.size()); ++at)
        if (canFocus(controls[at].row->kind))
            order_.push_back(at);
    // std::sort is not stable, so controls with equal tab indexes have no set order between them.
    std::sort(order_.begin(), order_.end(), [&controls](int a, int b) {
        return controls[a].row->tabIndex < controls[b].row->tabIndex;
    });
}

bool TabChain::canFocus(ControlKind kind) {
    return kind != ControlKind::Frame && kind != ControlKind::Label;
}

bool TabChain::takesFocus(int position) const {
    const Control& control = window_.controls()[position];
    if (!canFocus(control.row->kind) || !window_.usable({control.row->name, control.row->index}))
        return false;
    // An option member takes the focus only while its value is nonzero, that is, while it is the
    // selected one.
    return control.row->kind != ControlKind::Option || control.value != 0;
}

int TabChain::next(int from, bool forward) const {
    const int count = static_cast<int>(order_.size());
    const auto current = std::find(order_.begin(), order_.end(), from);
    // A position outside the chain starts just before entry 0 going forward and at entry 0 going
    // back, so Shift+Tab lands on the last entry.
    int at =
        current == order_.end() ? (forward ? -1 : 0) : static_cast<int>(current - order_.begin());
    // Each entry is tried at most once, and an empty chain skips the loop, so there is no modulo
    // by zero. Adding count - 1 steps back without a negative remainder: with count 4, going back
    // from 0 gives (0 + 3) % 4 = 3.
    for (int step = 0; step < count; ++step) {
        at = (at + (forward ? 1 : count - 1)) % count;
        if (takesFocus(order_[at]))
            return order_[at];
    }
    return -1;
}

} // namespace kavrell
