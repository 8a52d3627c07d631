// SPDX-License-Identifier: GPL-3.0-or-later
#include "win_fixture.h"

namespace kavrell::test {

namespace {

// A key that no control knows, sent after the user's events: when it arrives, every event
// sent before it has been delivered, however long the system took.
constexpr WORD kMarkerKey = 0x88;

bool isMarker(const MSG& message) {
    return (message.message == WM_KEYDOWN || message.message == WM_KEYUP) &&
           message.wParam == kMarkerKey;
}

} // namespace

void settle(win::MainWindow& view) {
    // After the marker, what the events led to may still post messages of its own: they are
    // delivered until none came for a while. Timers (the caret's blinking among them) come
    // whenever the queue is asked, and do not count. A modal loop (a message box) may take a
    // marker for itself: then another one is sent.
    constexpr DWORD kQuietMilliseconds = 30;
    constexpr ULONGLONG kMarkerAgainMilliseconds = 1000;
    constexpr DWORD kWork = QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT;
    const ULONGLONG deadline = GetTickCount64() + 20000;
    ULONGLONG markerSent = GetTickCount64();
    pressKey(kMarkerKey);
    bool markerSeen = false;
    for (;;) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (isMarker(message)) {
                markerSeen = markerSeen || message.message == WM_KEYUP;
                continue;
            }
            if (view.takeKey(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD wait = markerSeen ? kQuietMilliseconds : 200;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, kWork) != WAIT_TIMEOUT)
            continue;
        if (markerSeen)
            return;
        if (GetTickCount64() > deadline) {
            ADD_FAILURE() << "the window is never quiet, or the input never came";
            return;
        }
        if (GetTickCount64() - markerSent > kMarkerAgainMilliseconds) {
            markerSent = GetTickCount64();
            pressKey(kMarkerKey);
        }
    }
}

void clickRow(win::MainWindow& view, HWND box, int row) {
    const auto top = static_cast<int>(SendMessageW(box, LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(box, &client);
    const auto height = static_cast<int>(SendMessageW(box, LB_GETITEMHEIGHT, 0, 0));
    const int rows = height > 0 ? client.bottom / height : 1;
    if (row < top || row >= top + rows) {
        SendMessageW(box, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
        settle(view);
    }
    RECT item{};
    SendMessageW(box, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(box, &middle);
    clickAt(middle, [&view] { settle(view); });
}

void WinViewTest::clickRow(std::string_view list, int row) {
    test::clickRow(view, native(list), row);
}

void WinViewTest::retype(std::string_view box, std::wstring_view text, int index) {
    clickOn(box, index);
    key(VK_HOME);
    key(VK_END, true);
    typeText(text);
}

std::string WinViewTest::focusName() const {
    const int at = view.positionOf(GetFocus());
    if (at < 0)
        return "none";
    const ControlRow& row = *program.window.controls()[at].row;
    return std::string(row.name) + (row.index >= 0 ? "(" + std::to_string(row.index) + ")" : "");
}

int WinViewTest::count(std::string_view list) const {
    return static_cast<int>(SendMessageW(native(list), LB_GETCOUNT, 0, 0));
}

std::wstring WinViewTest::item(std::string_view list, int row) const {
    HWND box = native(list);
    const auto length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR)
        return L"(no item " + std::to_wstring(row) + L")";
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring WinViewTest::shownText(std::string_view name, int index) const {
    HWND shown = native(name, index);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(shown)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(shown, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace kavrell::test
