// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window.h"

#include <cstring>
#include <vector>

namespace kavrell::win {

namespace {

// Sizes in dialog units, which follow the dialog's font: the window as it opens, the margin
// round its content, a button and the gap between two.
constexpr short kWidth = 340;
constexpr short kHeight = 220;
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kGap = 4;
constexpr wchar_t kFont[] = L"MS Shell Dlg 2";
constexpr WORD kReportFontPoints = 8;

struct Report {
    std::wstring text;
    std::wstring accept;
    SIZE smallest{}; // the window's size as it opened: it may grow, not shrink below it
};

void appendText(std::vector<WORD>& words, const std::wstring& text) {
    words.insert(words.end(), text.begin(), text.end());
    words.push_back(0);
}

// A dialog template with no controls (they are made when the window opens, at sizes that
// follow the window's): the header, no menu, the standard class, the title and the font.
std::vector<WORD> dialogTemplate(const std::wstring& title) {
    DLGTEMPLATE header{};
    header.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    header.cx = kWidth;
    header.cy = kHeight;
    std::vector<WORD> words(sizeof header / sizeof(WORD));
    std::memcpy(words.data(), &header, sizeof header);
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    appendText(words, title);
    words.push_back(kReportFontPoints);
    appendText(words, kFont);
    return words;
}

// The text box as the edit control wants its lines: ended by CR LF.
std::wstring withWindowsLineEnds(const std::wstring& text) {
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 16);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == L'\n' && (at == 0 || text[at - 1] != L'\r'))
            lines.push_back(L'\r');
        lines.push_back(text[at]);
    }
    return lines;
}

HWND makeChild(HWND dialog, const wchar_t* windowClass, const std::wstring& text, DWORD style,
               DWORD extendedStyle, int id) {
    HWND child = CreateWindowExW(
        extendedStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0,
        0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    SendMessageW(child, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return child;
}

// The text fills the window above a row of buttons at its bottom right, "Cancel" or "Close"
// rightmost.
void layOut(HWND dialog) {
    RECT units{kMargin, kButtonWidth, kButtonHeight, kGap};
    MapDialogRect(dialog, &units);
    const int margin = units.left;
    const int buttonWidth = units.top;
    const int buttonHeight = units.right;
    const int gap = units.bottom;
    RECT client{};
    GetClientRect(dialog, &client);
    const int buttonTop = client.bottom - margin - buttonHeight;
    int right = client.right - margin;
    for (const int button : {IDCANCEL, IDOK}) {
        if (HWND native = GetDlgItem(dialog, button)) {
            MoveWindow(native, right - buttonWidth, buttonTop, buttonWidth, buttonHeight, TRUE);
            right -= buttonWidth + gap;
        }
    }
    MoveWindow(GetDlgItem(dialog, kReportTextId), margin, margin, client.right - 2 * margin,
               buttonTop - gap - margin, TRUE);
}

void open(HWND dialog, Report& report) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&report));
    HWND text = makeChild(dialog, L"EDIT", withWindowsLineEnds(report.text),
                          ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
                          WS_EX_CLIENTEDGE, kReportTextId);
    // Set text is not bound by the box's limit, but the user's selection and copying are.
    SendMessageW(text, EM_SETLIMITTEXT, 0, 0);
    if (!report.accept.empty())
        makeChild(dialog, L"BUTTON", report.accept, BS_PUSHBUTTON, 0, IDOK);
    makeChild(dialog, L"BUTTON", report.accept.empty() ? L"Close" : L"Cancel", BS_DEFPUSHBUTTON, 0,
              IDCANCEL);
    SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
    RECT place{};
    GetWindowRect(dialog, &place);
    report.smallest = {place.right - place.left, place.bottom - place.top};
    layOut(dialog);
    SetFocus(text);
    SendMessageW(text, EM_SETSEL, 0, 0);
}

INT_PTR CALLBACK reportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* report = reinterpret_cast<Report*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        open(dialog, *reinterpret_cast<Report*>(lParam));
        return FALSE; // the focus is set
    case WM_SIZE:
        if (!report)
            return FALSE;
        layOut(dialog);
        return TRUE;
    case WM_GETMINMAXINFO:
        if (!report)
            return FALSE;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {report->smallest.cx,
                                                                 report->smallest.cy};
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Only a window that offers the accept button can answer with it.
        if (id == IDOK && report && !report->accept.empty())
            EndDialog(dialog, IDOK);
        else if (id == IDCANCEL || id == IDOK)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

bool showReportWindow(HWND owner, const std::wstring& title, const std::wstring& text,
                      const std::wstring& accept) {
    Report report{text, accept, {}};
    const std::vector<WORD> words = dialogTemplate(title);
    const auto instance =
        owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE))
              : GetModuleHandleW(nullptr);
    const INT_PTR answer =
        DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                                reportProc, reinterpret_cast<LPARAM>(&report));
    return answer == IDOK;
}

} // namespace kavrell::win
