#include "list_clicks.h"

#include <QEvent>
#include <QListWidget>

namespace kavrell {

ListClicks::ListClicks(QListWidget* list, std::function<void(int row)> click)
    : QObject(list), list_(list), click_(std::move(click)) {
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        selectionMovedByPress_ = true;
        if (row >= 0)
            post(row);
    });
    connect(list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        if (!selectionMovedByPress_)
            post(list_->row(item));
        selectionMovedByPress_ = false;
    });
}

// The handler may refill this very list, so it runs once the list has finished with the
// event, before any later input.
void ListClicks::post(int row) {
    QMetaObject::invokeMethod(
        this, [this, row] { click_(row); }, Qt::QueuedConnection);
}

bool ListClicks::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        selectionMovedByPress_ = false;
    return false;
}

} // namespace kavrell
