// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_reporter.h"

#include "main_window.h"
#include "platform/wide_text.h"

#include "window/control_table.h"

namespace kavrell::win {

namespace {

// The static control of a message box that holds its text.
constexpr int kMessageText = 0xFFFF;

thread_local HHOOK boxHook = nullptr;

void moveBy(HWND window, int dx, int dy) {
    RECT place{};
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(window, nullptr, place.left + dx, place.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void growBy(HWND window, int dx) {
    RECT place{};
    GetWindowRect(window, &place);
    SetWindowPos(window, nullptr, 0, 0, place.right - place.left + dx, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Wine sizes a message box's text to the exact width of its longest line, and its static
// control then breaks that line before its last letter ("...overflows a 16-bit intege"). One
// average letter of the text's own font more, in the text and the box, keeps the line whole;
// the buttons stay centred.
void widenText(HWND box) {
    HWND text = GetDlgItem(box, kMessageText);
    if (!text)
        return;
    HDC context = GetDC(text);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(text, context);
    const int more = static_cast<int>(metrics.tmAveCharWidth);
    growBy(text, more);
    growBy(box, more);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Button") == 0)
            moveBy(child, more / 2, 0);
    }
    moveBy(box, -more / 2, 0);
}

LRESULT CALLBACK beforeShown(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = boxHook;
    if (code == HCBT_ACTIVATE) {
        UnhookWindowsHookEx(hook);
        boxHook = nullptr;
        widenText(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

int messageBox(HWND owner, const std::string& text, UINT style) {
    boxHook = SetWindowsHookExW(WH_CBT, beforeShown, nullptr, GetCurrentThreadId());
    const int answer =
        MessageBoxW(owner, wideText(text).c_str(), wideText(kWindowCaption).c_str(), style);
    if (boxHook) {
        UnhookWindowsHookEx(boxHook);
        boxHook = nullptr;
    }
    return answer;
}

void show(HWND owner, const std::string& message, UINT icon) {
    messageBox(owner, message, MB_OK | icon);
}

} // namespace

void MessageBoxReporter::setWindow(MainWindow* window) {
    window_ = window;
    owner_ = window ? window->handle() : nullptr;
}

void MessageBoxReporter::failure(const std::string& message) {
    show(owner_, message, MB_ICONERROR);
}

void MessageBoxReporter::notice(const std::string& message) {
    show(owner_, message, MB_ICONINFORMATION);
}

void MessageBoxReporter::status(const std::string& line) {
    line_ = line;
    showStatusLine();
}

void MessageBoxReporter::standingNotice(const std::string& text) {
    if (text == standing_)
        return;
    standing_ = text;
    showStatusLine();
}

// The status line has one part: the standing notice follows the click's line.
void MessageBoxReporter::showStatusLine() const {
    if (!window_)
        return;
    const std::string separator = line_.empty() || standing_.empty() ? "" : "   |   ";
    window_->showStatus(line_ + separator + standing_);
}

// A message box cannot name its buttons: the question says which one goes on. Cancel is the
// default and the answer of Escape.
bool MessageBoxReporter::ask(const std::string& question, const std::string& proceed) {
    const std::string text = question + "\n\nOK: " + proceed + ".   Cancel: nothing is written.";
    return messageBox(owner_, text, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

} // namespace kavrell::win
