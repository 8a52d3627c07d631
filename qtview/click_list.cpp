// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_list.h"

#include <QMouseEvent>

namespace kavrell {

ClickList::ClickList(QWidget* parent, Press press, Move move)
    : QListWidget(parent), press_(std::move(press)), move_(std::move(move)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ClickList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// The handler may refill this very list, so it runs once the list has finished with the
// event, before any later input.
void ClickList::post(std::function<void()> report) {
    QMetaObject::invokeMethod(this, std::move(report), Qt::QueuedConnection);
}

void ClickList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int row = indexAt(event->position().toPoint()).row();
    QListWidget::mousePressEvent(event);
    post([this, row] { press_(row); });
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
    post([this, before, after] { move_(before, after); });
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
