// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/reporter.h"

class QWidget;

namespace kavrell {

// Shows the program's messages in message boxes titled with the window's caption.
class MessageBoxReporter : public Reporter {
  public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void failure(const std::string& message) override;
    void notice(const std::string& message) override;

  private:
    QWidget* parent_;
};

} // namespace kavrell
