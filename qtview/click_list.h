// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

#include <functional>

namespace kavrell {

// A single-selection list box whose clicks are what the user does to its selection: a mouse
// press on an item (also on the item already selected), and a key that moves the selection
// while the list has the focus. Taking the focus, by Tab or by a click on the scroll bar or the
// empty area, is no click and selects nothing.
class ClickList : public QListWidget {
  public:
    ClickList(QWidget* parent, std::function<void(int row)> click);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    [[nodiscard]] int selectedRow() const;
    void post(int row);

    std::function<void(int row)> click_;
};

} // namespace kavrell
