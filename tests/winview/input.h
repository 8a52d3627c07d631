// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string_view>

namespace kavrell::test {

// Real input events, as the user's mouse and keyboard make them: they go through the system's
// input queue to the window under the pointer or the control with the focus.
void clickAt(POINT screen);
// The middle of what is seen of a control.
[[nodiscard]] POINT middleOf(HWND native);
// A point inside the close box of a window's title bar, found as the system finds it;
// {-1, -1} when it has none.
[[nodiscard]] POINT closeBoxOf(HWND window);
void pressKey(WORD virtualKey, bool shift = false, bool control = false);
void typeCharacters(std::wstring_view text);

} // namespace kavrell::test
