#pragma once

#include <QObject>

#include <functional>

class QListWidget;

namespace kavrell {

// Turns what the user does in a single-selection list into clicks: every change of the
// selected item by the mouse or the arrow keys is one click, and so is a mouse press on the
// item that is already selected.
class ListClicks : public QObject {
  public:
    ListClicks(QListWidget* list, std::function<void(int row)> click);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void post(int row);

    QListWidget* list_;
    std::function<void(int row)> click_;
    bool selectionMovedByPress_ = false;
};

} // namespace kavrell
