// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_box.h"

#include "window/drawing_rules.h"

#include <algorithm>

namespace kavrell::win {

namespace {

int itemCount(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
}

} // namespace

// The list's own procedure is replaced by ours, which hands every message on to it, rather
// than subclassed through comctl32: under Wine each message to a window subclassed that way
// looks up a window property in the Wine server, and filling a list of 32767 units took
// 32767 such look-ups, about ten seconds. The box's user data holds the ListBox.
ListBox::ListBox(HWND list, Press press, Move move)
    : list_(list), press_(std::move(press)), move_(std::move(move)) {
    SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

ListBox::~ListBox() {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
    SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
}

LRESULT ListBox::passOn(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(listProc_, list_, message, wParam, lParam);
}

LRESULT CALLBACK ListBox::proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<ListBox*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return box->pressed(lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return 0; // no drag selection: only a press is a click
    case WM_KEYDOWN:
    case WM_CHAR:
        return box->keyed(message, wParam, lParam);
    default:
        return box->passOn(message, wParam, lParam);
    }
}

// The press is taken here rather than by the list itself, which would follow the pointer
// while the button is held and select whatever it passes over.
LRESULT ListBox::pressed(LPARAM point) {
    SetFocus(list_);
    const auto found = static_cast<DWORD>(SendMessageW(list_, LB_ITEMFROMPOINT, 0, point));
    const bool onItem = HIWORD(found) == 0 && static_cast<int>(LOWORD(found)) < itemCount(list_);
    if (onItem) {
        const int row = static_cast<int>(LOWORD(found));
        mark_ = -1;
        SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        press_(row);
    }
    return 0;
}

LRESULT ListBox::keyed(UINT message, WPARAM wParam, LPARAM lParam) {
    const int before = selected(list_);
    // The list itself would select the marked item on the first arrow key; the mark stands
    // for the item last chosen, so the arrow moves on from it.
    const bool arrow = message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN);
    if (arrow && before < 0 && mark_ >= 0) {
        const int last = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0)) - 1;
        const int after = std::clamp(mark_ + (wParam == VK_DOWN ? 1 : -1), 0, last);
        mark_ = -1;
        SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(after), 0);
        move_(before, after);
        return 0;
    }
    const LRESULT result = passOn(message, wParam, lParam);
    const int after = selected(list_);
    if (after >= 0)
        mark_ = -1;
    move_(before, after);
    return result;
}

int ListBox::selected(HWND list) {
    return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
}

void ListBox::select(HWND list, int row) {
    if (selected(list) != row)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void ListBox::fillItems(HWND list, const std::vector<std::wstring>& items) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, items.size(), 0);
    for (const std::wstring& item : items)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void ListBox::fill(const std::vector<std::wstring>& items) {
    const auto top = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0));
    const int chosen = selected(list_) >= 0 ? selected(list_) : mark_;
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    fillItems(list_, items);
    const int last = static_cast<int>(items.size()) - 1;
    mark_ = markAfterRefill(chosen, last + 1);
    if (last >= 0) {
        SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(std::clamp(top, 0, last)), 0);
        SendMessageW(list_, LB_SETCARETINDEX, static_cast<WPARAM>(std::max(mark_, 0)), FALSE);
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

} // namespace kavrell::win
