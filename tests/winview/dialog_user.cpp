// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_user.h"

#include "input.h"

namespace kavrell::test {

namespace {

// kTries times kPause sets how long dialogOf waits: 400 tries of 50 ms each, about 20 seconds.
constexpr int kTries = 400;
constexpr DWORD kPause = 50;

// Carries the wanted class and title into the enumeration callback through its LPARAM, and carries
// the first match back out in found.
struct Search {
    std::wstring_view windowClass;
    std::wstring_view title;
    HWND found = nullptr;
};

// Walks the thread's top-level windows and returns the first visible one whose class name matches
// and, when a title is given, whose text equals it; null when none matches.
HWND shownWindowOf(DWORD thread, std::wstring_view windowClass, std::wstring_view title) {
    Search search{windowClass, title};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM parameter) {
            auto& wanted = *reinterpret_cast<Search*>(parameter);
            // The class name is read into 32 characters, and GetClassNameW cuts a longer name, so
            // such a name never equals the wanted class.
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (wanted.windowClass != name || !IsWindowVisible(window))
                return TRUE;
            if (!wanted.title.empty() && textOf(window) != wanted.title)
                return TRUE;
            wanted.found = window;
            // FALSE stops the enumeration, so found keeps the first match rather than the last.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// GetGUIThreadInfo needs cbSize set before the call; when it fails, or the thread has no focus,
// the result is null.
HWND focusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// "#32770" is the system's dialog class. A dialog counts only once the focus is in it or in one of
// its controls, so keys sent afterwards reach the dialog and not its owner.
HWND dialogOf(DWORD thread, std::wstring_view title) {
    for (int tries = 0; tries < kTries; ++tries) {
        HWND found = shownWindowOf(thread, L"#32770", title);
        HWND focus = focusOf(thread);
        // IsChild accepts any descendant, so the focus may sit in a nested control, such as the
        // edit inside a combo box.
        if (found && focus && (focus == found || IsChild(found, focus)))
            return found;
        Sleep(kPause);
    }
    return nullptr;
}

// The number of tries is milliseconds / 50: the default 20000 gives 400 tries, and a value below
// 50 gives no try at all, so the result is null.
HWND openMenuOf(DWORD thread, int milliseconds) {
    for (int tries = 0; tries < milliseconds / static_cast<int>(kPause); ++tries) {
        // A menu's popup belongs to the desktop, not to the thread, under Wine as on Windows.
        if (HWND popup = FindWindowW(L"#32768", nullptr); popup && IsWindowVisible(popup))
            return popup;
        // Failing that, a menu popup ("#32768") listed among the thread's own windows is taken.
        if (HWND popup = shownWindowOf(thread, L"#32768", {}))
            return popup;
        Sleep(kPause);
    }
    return nullptr;
}

// Up to 60 tries of 50 ms, about 3 seconds. A window that is destroyed counts as closed, and so
// does one that is only hidden.
bool closes(HWND window) {
    for (int tries = 0; tries < 60 && IsWindow(window) && IsWindowVisible(window); ++tries)
        Sleep(kPause);
    return !IsWindow(window) || !IsWindowVisible(window);
}

std::wstring textOf(HWND window) {
    // One extra character makes room for the terminator that GetWindowTextW writes. The string is
    // then cut to the count actually copied, which is 0 when the read fails.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring clipboardText() {
    std::wstring text;
    // OpenClipboard fails while another window holds the clipboard. It is retried for about a
    // second, and then the read goes ahead regardless.
    for (int tries = 0; tries < 20 && !OpenClipboard(nullptr); ++tries)
        Sleep(kPause);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The characters are copied up to their terminator before GlobalUnlock, because the
            // memory stays owned by the clipboard.
            text = characters;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void clickFromUser(POINT screen) {
    // Absolute places run from 0 to 65535 across the screen, whose pixels are the middles.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // For a width of 1920, 65536 / 1920 / 2 = 17, and x = 100 gives MulDiv(100, 65536, 1920) =
        // 3413, so dx = 3430, inside pixel 100's span.
        input.mi.dx = MulDiv(screen.x, 65536, width) + 65536 / width / 2;
        input.mi.dy = MulDiv(screen.y, 65536, height) + 65536 / height / 2;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The move goes alone first, and the pause lets the pointer get there. The press and release
    // then follow together, each again carrying the absolute place.
    SendInput(1, &inputs[0], sizeof(INPUT));
    Sleep(200);
    SendInput(2, &inputs[1], sizeof(INPUT));
    Sleep(200);
}

// Clicks the middle of the control up to three times, and stops as soon as the dialog is no longer
// a visible window.
void clickClosingButton(HWND dialog, int control) {
    const POINT middle = middleOf(GetDlgItem(dialog, control));
    for (int tries = 0; tries < 3 && IsWindow(dialog) && IsWindowVisible(dialog); ++tries) {
        clickFromUser(middle);
        if (closes(dialog))
            return;
    }
}

} // namespace kavrell::test
