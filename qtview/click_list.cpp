// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_list.h"

#include <QMouseEvent>

namespace kavrell {

ClickList::ClickList(QWidget* parent, std::function<void(int row)> click)
    : QListWidget(parent), click_(std::move(click)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ClickList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// The handler may refill this very list, so it runs once the list has finished with the
// event, before any later input.
void ClickList::post(int row) {
    QMetaObject::invokeMethod(
        this, [this, row] { click_(row); }, Qt::QueuedConnection);
}

void ClickList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int row = indexAt(event->position().toPoint()).row();
    QListWidget::mousePressEvent(event);
    if (row >= 0)
        post(row);
}

// Dragging over the items would move the selection without a click.
void ClickList::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton)
        QListWidget::mouseMoveEvent(event);
}

void ClickList::keyPressEvent(QKeyEvent* event) {
    const int before = selectedRow();
    QListWidget::keyPressEvent(event);
    const int after = selectedRow();
    if (after >= 0 && after != before)
        post(after);
}

// Qt makes the first item current when the focus enters a list without one; the first arrow
// key should then select the first item, as it does in a list that was never touched.
void ClickList::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && selectedRow() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

} // namespace kavrell
