// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace kavrell {

// Ctrl+E ends the program whatever has the focus. Under X11 a text box takes Ctrl+E for itself
// (the end of the line) before the menu's shortcut sees it, so the key is caught for the whole
// application, ahead of every widget.
class EndKey : public QObject {
  public:
    EndKey(QObject* parent, std::function<void()> end);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> end_;
};

} // namespace kavrell
