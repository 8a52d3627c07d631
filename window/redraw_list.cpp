// SPDX-License-Identifier: GPL-3.0-or-later
#include "redraw_list.h"

namespace kavrell {

std::vector<ControlChange> RedrawList::take() {
    const std::vector<Control>& controls = window_.controls();
    std::vector<int> changed = window_.takeChanged();
    // An empty record means nothing has been drawn yet, so every position is reported, and ~0u
    // makes each list count as refilled unless its revision happens to be ~0u.
    if (drawnItems_.empty()) {
        drawnItems_.assign(controls.size(), ~0u);
        changed.clear();
        for (int at = 0; at < static_cast<int>(controls.size()); ++at)
            changed.push_back(at);
    }
    std::vector<ControlChange> changes;
    changes.reserve(changed.size());
    for (int at : changed) {
        // Compares against the revision handed out last time, so a change to the selection or
        // flags alone reports false.
        const bool itemsChanged = drawnItems_[at] != controls[at].itemsRevision;
        drawnItems_[at] = controls[at].itemsRevision;
        changes.push_back({at, itemsChanged});
    }
    return changes;
}

} // namespace kavrell
