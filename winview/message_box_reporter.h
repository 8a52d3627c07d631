// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/reporter.h"

#include <windows.h>

namespace kavrell::win {

class MainWindow;

// Shows the program's messages in message boxes titled with the window's caption, the question
// in one whose buttons are OK (the answer that goes on) and Cancel (the default), and the status
// line with the standing notice after it in the window's status line. Until it is given its
// window the boxes have no owner and the status line is dropped.
class MessageBoxReporter : public Reporter {
  public:
    void setWindow(MainWindow* window);
    void failure(const std::string& message) override;
    void notice(const std::string& message) override;
    void status(const std::string& line) override;
    void standingNotice(const std::string& text) override;
    bool ask(const std::string& question, const std::string& proceed) override;

  private:
    void showStatusLine() const;

    MainWindow* window_ = nullptr;
    HWND owner_ = nullptr;
    std::string line_;
    std::string standing_;
};

} // namespace kavrell::win
