// SPDX-License-Identifier: GPL-3.0-or-later
#include "native_control.h"

#include "frame.h"

namespace kavrell::win {

namespace {

// Every control is clipped by those stacked above it, so that where two overlap the upper one
// is drawn.
constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;

struct NativeKind {
    ControlKind kind;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
};

// Option buttons are not automatic: the window model selects them, on a click it decides.
constexpr NativeKind kNativeKinds[] = {
    {ControlKind::Button, L"BUTTON", BS_PUSHBUTTON, 0},
    {ControlKind::Label, L"STATIC", SS_NOPREFIX, 0},
    {ControlKind::TextBox, L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::CheckBox, L"BUTTON", BS_AUTOCHECKBOX, 0},
    {ControlKind::Option, L"BUTTON", BS_RADIOBUTTON, 0},
    {ControlKind::List, L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
     WS_EX_CLIENTEDGE},
};

// Gives the static style bit for a label and the edit style bit for a text box; left alignment,
// and every other kind, add no bit.
DWORD alignment(const ControlRow& row) {
    if (row.kind == ControlKind::Label)
        return row.align == Align::Center ? SS_CENTER : (row.align == Align::Right ? SS_RIGHT : 0);
    if (row.kind == ControlKind::TextBox)
        return row.align == Align::Center ? ES_CENTER : (row.align == Align::Right ? ES_RIGHT : 0);
    return 0;
}

// Adds ES_READONLY only to a locked text box and LBS_EXTENDEDSEL only to a list that asks for it,
// on top of the alignment bit.
DWORD extraStyle(const ControlRow& row) {
    DWORD style = alignment(row);
    if (row.kind == ControlKind::TextBox && row.locked)
        style |= ES_READONLY;
    if (row.kind == ControlKind::List && row.extendedSelection)
        style |= LBS_EXTENDEDSEL;
    return style;
}

} // namespace

HWND createNativeControl(const ControlRow& row, HWND parent, int id) {
    // A frame has no row in kNativeKinds; Frame::create makes it.
    if (row.kind == ControlKind::Frame)
        return Frame::create(parent, id);
    // Each kind appears once in kNativeKinds, so the scan finds at most one match.
    const NativeKind* native = nullptr;
    for (const NativeKind& candidate : kNativeKinds)
        if (candidate.kind == row.kind)
            native = &candidate;
    // The child uses the instance handle of the window it is placed in.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    // Zero size and no WS_VISIBLE leave the control hidden; the id passed as its menu handle
    // becomes its control id, which its WM_COMMAND notices carry.
    HWND control = CreateWindowExW(
        native->extendedStyle, native->windowClass, L"", kChild | native->style | extraStyle(row),
        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // A maximum length of zero or less keeps the edit control's default limit.
    if (row.kind == ControlKind::TextBox && row.maxLength > 0)
        SendMessageW(control, EM_LIMITTEXT, static_cast<WPARAM>(row.maxLength), 0);
    return control;
}

} // namespace kavrell::win
