// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <commdlg.h>

namespace kavrell::win {

namespace {

// Room for the longest path Windows takes.
constexpr std::size_t kPathRoom = 32768;

// The type list as the dialog takes it: name and pattern, each ended by a zero, and a zero
// after the last pair.
std::wstring filterOf(const std::vector<DialogFileType>& types) {
    // Each name and pattern needs its own closing zero, which push_back adds; appending a literal
    // zero as a string would add nothing. Example: the one type {"CSV files", "*.csv"} gives "CSV
    // files\0*.csv\0\0".
    std::wstring filter;
    for (const DialogFileType& type : types) {
        filter += type.name;
        filter.push_back(L'\0');
        filter += type.pattern;
        filter.push_back(L'\0');
    }
    // This extra zero ends the list. With no types the string is only this zero, and ask then
    // passes no filter at all.
    filter.push_back(L'\0');
    return filter;
}

// "csv" of "*.csv"; empty when the pattern names no one extension.
std::wstring extensionOf(const std::vector<DialogFileType>& types) {
    if (types.empty())
        return {};
    const std::wstring& pattern = types.front().pattern;
    // Only the first type counts. "*.csv" has its last dot at 1 and none of ";*?" after it, so the
    // result is "csv". "*.csv;*.txt" has a ';' after its last dot and "*.*" has a '*' after it, so
    // both give an empty extension.
    const std::size_t dot = pattern.rfind(L'.');
    if (dot == std::wstring::npos || pattern.find_first_of(L";*?", dot) != std::wstring::npos)
        return {};
    return pattern.substr(dot + 1);
}

std::optional<ChosenFile> ask(HWND owner, const std::wstring& title,
                              const std::vector<DialogFileType>& types, std::wstring path,
                              bool save) {
    const std::wstring filter = filterOf(types);
    const std::wstring extension = extensionOf(types);
    // The dialog writes the chosen path into this buffer, so it is padded to full room. A
    // suggested name stays at the start and becomes the name the dialog first shows.
    path.resize(kPathRoom, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = types.empty() ? nullptr : filter.c_str();
    // The dialog counts types from 1, so 1 picks the first type.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen)
        return std::nullopt;
    // The dialog ends the path with a zero inside the padded buffer; cutting there drops the
    // padding.
    path.resize(path.find(L'\0'));
    // The 1-based index goes back to 0-based; a zero index, with no filter, gives type 0.
    return ChosenFile{path,
                      dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0};
}

} // namespace

std::optional<ChosenFile> askOpenFile(HWND owner, const std::wstring& title,
                                      const std::vector<DialogFileType>& types) {
    return ask(owner, title, types, {}, false);
}

std::optional<ChosenFile> askSaveFile(HWND owner, const std::wstring& title,
                                      const std::wstring& suggestedName,
                                      const std::vector<DialogFileType>& types) {
    return ask(owner, title, types, suggestedName, true);
}

} // namespace kavrell::win
