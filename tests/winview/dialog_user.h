// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kavrell::test {

// What a user sees of the modal windows that the window's thread opens (a dialog, a message
// box, a menu), found from another thread while that one waits in the window's modal loop.

// The static control of a message box that holds its text.
inline constexpr int kMessageBoxText = 0xFFFF;

// A dialog of `thread` with this title, once it is shown and a control of it has the focus;
// nothing when none came within some seconds.
[[nodiscard]] HWND dialogOf(DWORD thread, std::wstring_view title);
// The popup of an open menu, once it is shown within `milliseconds`.
[[nodiscard]] HWND openMenuOf(DWORD thread, int milliseconds = 20000);
// Whether a window goes away within a few seconds.
[[nodiscard]] bool closes(HWND window);
// The control of `thread` that has the focus.
[[nodiscard]] HWND focusOf(DWORD thread);
[[nodiscard]] std::wstring textOf(HWND window);
// The text on the clipboard, empty when it holds none.
[[nodiscard]] std::wstring clipboardText();
// A click at a point of the screen from the user's thread: the move to it and the press go
// through the input queue together, so that the press cannot land where the pointer was
// before, as it may when the window's thread learns of the move only later.
void clickFromUser(POINT screen);
// A click on a button that closes its dialog. Under Wine a press sometimes reaches a window only as
// it becomes the active one, and does nothing: the user then clicks again.
void clickClosingButton(HWND dialog, int control);

} // namespace kavrell::test
