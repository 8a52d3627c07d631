// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace kavrell::win {

// The report window's read-only text, by its id in the window.
inline constexpr int kReportTextId = 100;

// A modal report window owned by `owner`: `text` in a read-only box that scrolls, whose text the
// user selects and copies with the mouse or the keyboard, and the buttons below it. With an
// `accept` caption ("Import") the buttons are that one and "Cancel", the default; without one,
// "Close" alone. Escape, the close box and Enter (the default button) close it as "Cancel"
// does. The box has the focus when the window opens and Tab goes on to the buttons. True only
// when `accept` was pressed.
[[nodiscard]] bool showReportWindow(HWND owner, const std::wstring& title, const std::wstring& text,
                                    const std::wstring& accept = {});

} // namespace kavrell::win
