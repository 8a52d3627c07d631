// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace kavrell::test {

// Real input events, as the user's mouse and keyboard make them: they go through the system's
// input queue to the window under the pointer or the control with the focus.

// Moves the pointer to a point of the screen and clicks there; `settle` delivers what is
// queued for the test's windows (or only waits, for another program's).
void clickAt(POINT screen, const std::function<void()>& settle);
void pressMouseButton();
// The middle of what is seen of a control.
[[nodiscard]] POINT middleOf(HWND native);
// A point inside the close box of a window's title bar, found as the system finds it;
// {-1, -1} when it has none.
[[nodiscard]] POINT closeBoxOf(HWND window);
void pressKey(WORD virtualKey, bool shift = false, bool control = false);
// A key with Alt held, as for a menu's or a label's access key.
void pressAltKey(WORD virtualKey);
void typeCharacters(std::wstring_view text);

} // namespace kavrell::test
