// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/control_table.h"

#include <windows.h>

namespace kavrell::win {

// Creates the native control for one row of the control table, empty and hidden, as a child
// of `parent` with the command id `id`: a frame, a push button, a static label, an edit box, a
// check box, an option button or a list box, with the row's alignment, maximum length, lock
// and selection kind.
[[nodiscard]] HWND createNativeControl(const ControlRow& row, HWND parent, int id);

} // namespace kavrell::win
