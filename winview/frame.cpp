// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame.h"

namespace kavrell::win {

namespace {

constexpr wchar_t kFrameClass[] = L"KavrellFrame";
constexpr int kGroupBoxId = 1;

LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(frame), message, wParam, lParam);
    default:
        return DefWindowProcW(frame, message, wParam, lParam);
    }
}

void registerClass(HINSTANCE instance) {
    WNDCLASSEXW frameClass{};
    if (GetClassInfoExW(instance, kFrameClass, &frameClass))
        return;
    frameClass.cbSize = sizeof frameClass;
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    frameClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frameClass.lpszClassName = kFrameClass;
    RegisterClassExW(&frameClass);
}

} // namespace

HWND Frame::create(HWND parent, int id) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    registerClass(instance);
    HWND frame = CreateWindowExW(
        WS_EX_CONTROLPARENT, kFrameClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0,
                    0, 0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGroupBoxId)),
                    instance, nullptr);
    return frame;
}

HWND Frame::groupBox(HWND frame) {
    return GetDlgItem(frame, kGroupBoxId);
}

void Frame::resize(HWND frame, int width, int height) {
    SetWindowPos(groupBox(frame), HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE);
}

} // namespace kavrell::win
