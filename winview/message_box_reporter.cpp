// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_reporter.h"

#include "text.h"

#include "window/control_table.h"

namespace kavrell::win {

namespace {

void show(HWND owner, const std::string& message, UINT icon) {
    MessageBoxW(owner, wideText(message).c_str(), wideText(kWindowCaption).c_str(), MB_OK | icon);
}

} // namespace

void MessageBoxReporter::failure(const std::string& message) {
    show(owner_, message, MB_ICONERROR);
}

void MessageBoxReporter::notice(const std::string& message) {
    show(owner_, message, MB_ICONINFORMATION);
}

} // namespace kavrell::win
