// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace kavrell::win {

// A frame of the window: a container with its caption in the top edge (a group box lying
// below everything the frame holds). It hides what lies below it, and passes the
// notifications of the controls it holds on to the window.
class Frame {
  public:
    static HWND create(HWND parent, int id);
    // The group box that draws the frame's edge and caption.
    static HWND groupBox(HWND frame);
    static void resize(HWND frame, int width, int height);
};

} // namespace kavrell::win
