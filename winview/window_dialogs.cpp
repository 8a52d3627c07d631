// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_dialogs.h"

#include "file_dialog.h"
#include "main_window.h"
#include "report_window.h"
#include "platform/wide_text.h"

namespace kavrell::win {

namespace {

// Builds one UTF-16 name and pattern pair per file type, in the same order as `types`.
std::vector<DialogFileType> dialogTypes(const std::vector<FileType>& types) {
    std::vector<DialogFileType> shown;
    shown.reserve(types.size());
    for (const FileType& type : types)
        shown.push_back({wideText(type.name), wideText(type.pattern)});
    return shown;
}

} // namespace

// A null window clears the owner, so later dialogs open without one; otherwise the handle is read
// once, here, and kept until the next call.
void WindowDialogs::setWindow(const MainWindow* window) {
    owner_ = window ? window->handle() : nullptr;
}

std::optional<std::filesystem::path>
WindowDialogs::askFileToOpen(const std::string& title, const std::vector<FileType>& types) {
    const std::optional<ChosenFile> chosen =
        askOpenFile(owner_, wideText(title), dialogTypes(types));
    // When the system dialog yields no file, the caller gets no path either.
    if (!chosen)
        return std::nullopt;
    return std::filesystem::path(chosen->path);
}

std::optional<SaveChoice> WindowDialogs::askFileToSave(const std::string& title,
                                                       const std::string& suggestedName,
                                                       const std::vector<FileType>& types) {
    const std::optional<ChosenFile> chosen =
        askSaveFile(owner_, wideText(title), wideText(suggestedName), dialogTypes(types));
    if (!chosen)
        return std::nullopt;
    // The chosen path is paired with the dialog's chosen type, passed on unchanged.
    return SaveChoice{std::filesystem::path(chosen->path), chosen->type};
}

// With no accept caption the window shows only "Close", so its result is always false and is
// dropped.
void WindowDialogs::showReport(const std::string& title, const std::string& text) {
    (void)showReportWindow(owner_, wideText(title), wideText(text));
}

// True only when the user presses `accept`; Enter, Escape, "Cancel" and the close box all give
// false.
bool WindowDialogs::confirmReport(const std::string& title, const std::string& text,
                                  const std::string& accept) {
    return showReportWindow(owner_, wideText(title), wideText(text), wideText(accept));
}

} // namespace kavrell::win
