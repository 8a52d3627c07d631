// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "control_table.h"
#include "window_model.h"

namespace kavrell {

// What every view draws the same way, whatever its toolkit.

// The client area below the menu bar, and where it opens on the screen, in twips.
inline constexpr Place kClientArea{510, 870, 10620, 6630};

// A control is drawn enabled while it and every frame around it are: a disabled frame greys
// what it holds, as its controls then take no input.
[[nodiscard]] bool enabledThroughFrames(const WindowModel& window, const Control& control);

// Where the keyboard's current-item mark stands after a list is filled again: on the entry at
// the place it stood before (the last one when the list got shorter), so that the next arrow
// key moves on from there; -1 when it stood nowhere or the list is empty.
[[nodiscard]] int markAfterRefill(int markBefore, int itemCount);

} // namespace kavrell
