// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_reporter.h"

#include "main_window.h"
#include "text.h"

#include "window/control_table.h"

namespace kavrell::win {

namespace {

void show(HWND owner, const std::string& message, UINT icon) {
    MessageBoxW(owner, wideText(message).c_str(), wideText(kWindowCaption).c_str(), MB_OK | icon);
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
    return MessageBoxW(owner_, wideText(text).c_str(), wideText(kWindowCaption).c_str(),
                       MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

} // namespace kavrell::win
