// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

#include <functional>

namespace kavrell {

// A single-selection list box that reports what the user does to it: a mouse press (on which
// row, -1 for none) and a key (the selection before and after it); the window's contract says
// which of them is a click. Taking the focus, by Tab or by a click on the scroll bar or the
// empty area, selects nothing.
class ClickList : public QListWidget {
  public:
    using Press = std::function<void(int row)>;
    using Move = std::function<void(int before, int after)>;

    ClickList(QWidget* parent, Press press, Move move);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    [[nodiscard]] int selectedRow() const;
    void post(std::function<void()> report);

    Press press_;
    Move move_;
};

} // namespace kavrell
