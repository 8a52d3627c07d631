// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace kavrell::win {

// A frame of the window: a container with its caption in the top edge. A group box draws the
// edge and a static label the caption, both lying below everything the frame holds. The label
// is as wide as the caption measured in its own font, so the caption shows whole (Wine's group
// box cuts the last letter of some captions: "Additional Infc"). The frame hides what lies
// below it, and passes the notifications of the controls it holds on to the window.
class Frame {
  public:
    static HWND create(HWND parent, int id);
    static void resize(HWND frame, int width, int height);
    static void setFont(HWND frame, HFONT font);
    static void setCaption(HWND frame, const std::wstring& caption);
    // A disabled frame greys its edge and caption.
    static void enable(HWND frame, bool enabled);
    // Puts the edge and the caption below the controls the frame holds.
    static void lowerEdge(HWND frame);
    // The label that draws the caption.
    [[nodiscard]] static HWND caption(HWND frame);

  private:
    static HWND groupBox(HWND frame);
    static void fitCaption(HWND frame);
};

} // namespace kavrell::win
