// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kavrell::win {

// One entry of the dialog's type list: the text the user reads and the names it shows
// ("*.csv").
struct DialogFileType {
    std::wstring name;
    std::wstring pattern;
};

// The file the user chose, and the entry of the type list selected then (0 for the first).
struct ChosenFile {
    std::wstring path;
    int type = 0;
};

// The system's own open and save dialogs (GetOpenFileNameW, GetSaveFileNameW), owned by
// `owner`. Nothing when the user cancelled. Both leave the program's current folder where it
// was: the list files live there. The save dialog adds the first type's extension to a name
// typed without one, and asks itself before it replaces a file.
[[nodiscard]] std::optional<ChosenFile> askOpenFile(HWND owner, const std::wstring& title,
                                                    const std::vector<DialogFileType>& types);
[[nodiscard]] std::optional<ChosenFile> askSaveFile(HWND owner, const std::wstring& title,
                                                    const std::wstring& suggestedName,
                                                    const std::vector<DialogFileType>& types);

} // namespace kavrell::win
