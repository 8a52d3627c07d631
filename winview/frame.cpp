// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame.h"

#include <algorithm>

namespace kavrell::win {

namespace {

constexpr wchar_t kFrameClass[] = L"KavrellFrame";
constexpr int kGroupBoxId = 1;
constexpr int kCaptionId = 2;
// Only the stacking order changes; position, size and activation stay as they are.
constexpr UINT kLowered = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        // A held control sends its notifications and colour requests to its parent, which is the
        // frame. Passing them on to the frame's own parent lets the window treat them as if its
        // controls were its direct children.
        return SendMessageW(GetParent(frame), message, wParam, lParam);
    default:
        return DefWindowProcW(frame, message, wParam, lParam);
    }
}

void registerClass(HINSTANCE instance) {
    WNDCLASSEXW frameClass{};
    // The class is registered once per module instance; later frames find it and return here.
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

HWND createChild(HWND frame, const wchar_t* windowClass, DWORD style, int id, HINSTANCE instance) {
    return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0,
                           0, 0, 0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance, nullptr);
}

std::wstring textOf(HWND window) {
    // The buffer has room for the text plus its closing zero. The resize then keeps only the
    // characters GetWindowTextW copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

HWND Frame::create(HWND parent, int id) {
    // The frame's class is registered in the module instance of its parent.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    registerClass(instance);
    // The frame starts hidden, since WS_VISIBLE is left out. WS_EX_CONTROLPARENT lets dialog-style
    // Tab navigation go into the controls the frame holds.
    HWND frame = CreateWindowExW(
        WS_EX_CONTROLPARENT, kFrameClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // Both children start at zero size; resize and fitCaption give them their extents.
    createChild(frame, L"BUTTON", BS_GROUPBOX, kGroupBoxId, instance);
    // Centred in a label a little wider than the caption, as the group box leaves a gap in
    // its edge on both sides of its own caption.
    createChild(frame, L"STATIC", SS_CENTER | SS_NOPREFIX, kCaptionId, instance);
    // The label, created last, would otherwise lie above the group box and the controls added
    // later.
    lowerEdge(frame);
    return frame;
}

HWND Frame::groupBox(HWND frame) {
    return GetDlgItem(frame, kGroupBoxId);
}

HWND Frame::caption(HWND frame) {
    return GetDlgItem(frame, kCaptionId);
}

void Frame::resize(HWND frame, int width, int height) {
    // Only the group box takes the given size; the frame window itself is sized by its caller.
    SetWindowPos(groupBox(frame), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Frame::lowerEdge(HWND frame) {
    // Order matters here. Each move to HWND_BOTTOM puts a window under all its siblings, so the
    // group box, moved last, ends lowest with the caption label just above it.
    SetWindowPos(caption(frame), HWND_BOTTOM, 0, 0, 0, 0, kLowered);
    SetWindowPos(groupBox(frame), HWND_BOTTOM, 0, 0, 0, 0, kLowered);
}

void Frame::setFont(HWND frame, HFONT font) {
    SendMessageW(groupBox(frame), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(caption(frame), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // A new font changes the caption's measured width, so the label is fitted again.
    fitCaption(frame);
}

void Frame::setCaption(HWND frame, const std::wstring& text) {
    // An unchanged caption is left alone, which saves a refit and a repaint.
    if (textOf(caption(frame)) == text)
        return;
    SetWindowTextW(caption(frame), text.c_str());
    fitCaption(frame);
}

void Frame::enable(HWND frame, bool enabled) {
    EnableWindow(groupBox(frame), enabled);
    EnableWindow(caption(frame), enabled);
}

// The caption's label takes the caption's width in the label's font, a gap on each side, and
// stands where a group box puts its own caption: about one average letter in from the edge.
void Frame::fitCaption(HWND frame) {
    HWND label = caption(frame);
    const std::wstring text = textOf(label);
    HDC context = GetDC(label);
    // The label's own font is selected for measuring, and the previous object goes back before the
    // context is released.
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    // Example: tmAveCharWidth 7 gives a gap of 2, as 7/3 truncates, and an average width below 3
    // still gives 1. An empty caption takes no width, so the edge shows no gap.
    const int gap = text.empty() ? 0 : static_cast<int>(std::max(1L, metrics.tmAveCharWidth / 3));
    // The last letter may reach past its advance (an italic or a wide glyph): its overhang.
    const int width = text.empty() ? 0 : static_cast<int>(extent.cx + metrics.tmOverhang) + 2 * gap;
    // The label is placed one average letter in from the frame's left and is one line of the font
    // high.
    SetWindowPos(label, nullptr, static_cast<int>(metrics.tmAveCharWidth), 0, width,
                 static_cast<int>(metrics.tmHeight), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace kavrell::win
