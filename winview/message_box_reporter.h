// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/reporter.h"

#include <windows.h>

namespace kavrell::win {

// Shows the program's messages in message boxes titled with the window's caption.
class MessageBoxReporter : public Reporter {
  public:
    void setOwner(HWND owner) { owner_ = owner; }
    void failure(const std::string& message) override;
    void notice(const std::string& message) override;

  private:
    HWND owner_ = nullptr;
};

} // namespace kavrell::win
