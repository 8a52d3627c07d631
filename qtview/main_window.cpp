// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "click_list.h"
#include "end_key.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

namespace kavrell {

namespace {

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

QRect pixels(const Place& place) {
    return QRect(place.left / kTwipsPerPixel, place.top / kTwipsPerPixel,
                 place.width / kTwipsPerPixel, place.height / kTwipsPerPixel);
}

Qt::Alignment alignmentOf(const ControlRow& row) {
    switch (row.align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

QIcon windowIcon16And32() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/kavrell-32.png"));
    icon.addFile(QStringLiteral(":/icons/kavrell-16.png"));
    return icon;
}

ControlId idOf(const Control& control) {
    return {control.row->name, control.row->index};
}

// Gives a list these items, changing only the rows that differ; new rows are added at once.
void fillInPlace(QListWidget* list, const std::vector<std::string>& items) {
    const int count = static_cast<int>(items.size());
    if (count == 0)
        list->clear();
    while (list->count() > count)
        delete list->takeItem(list->count() - 1);
    const int kept = list->count();
    for (int row = 0; row < kept; ++row)
        if (const QString text = qText(items[row]); list->item(row)->text() != text)
            list->item(row)->setText(text);
    QStringList added;
    added.reserve(count - kept);
    for (int row = kept; row < count; ++row)
        added.append(qText(items[row]));
    list->addItems(added);
}

} // namespace

MainWindow::MainWindow(WindowModel& window, Dispatcher& dispatcher)
    : window_(window), dispatcher_(dispatcher), input_(window, dispatcher), redrawList_(window) {
    setWindowTitle(QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size()));
    setWindowIcon(windowIcon16And32());
    buildMenu();
    buildControls();
    buildStatusLine();
    placeWindow();
    redraw();
    // The first control of the tab chain has the focus when the window first becomes active.
    if (const int first = input_.focusAfterTab(-1, true); first >= 0)
        widgets_[first]->setFocus();
    dispatcher_.onAfterClick([this] { redraw(); });
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("MFile"));
    QAction* end = file->addAction(QStringLiteral("&End"));
    end->setObjectName(QStringLiteral("MENd"));
    end->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    end->setShortcutContext(Qt::ApplicationShortcut);
    connect(end, &QAction::triggered, this, [this] { input_.end(); });
    new EndKey(this, [this] { input_.end(); });

    QMenu* data = menuBar()->addMenu(qText(std::string(kDataMenuTitle)));
    data->setObjectName(QStringLiteral("MData"));
    for (const MenuItem& item : kDataMenu) {
        if (item.separator()) {
            data->addSeparator();
            continue;
        }
        QAction* action = data->addAction(qText(std::string(item.text)));
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { input_.chooseMenuItem(command); });
    }
}

// The controls keep their places whatever the window's size: a smaller window shows less. The
// menu bar goes above the client area and the status line below it.
void MainWindow::placeWindow() {
    const QRect client = pixels(kClientArea);
    setGeometry(client);
    layout()->activate();
    const int menuHeight = clientArea_->y();
    const int statusHeight = height() - clientArea_->geometry().bottom() - 1;
    setGeometry(client.adjusted(0, -menuHeight, 0, statusHeight));
}

// The line's text may be longer than the room beside the standing notice: it ends in "…" where
// the room ends, is whole in its tool tip, and never widens the window.
void MainWindow::buildStatusLine() {
    QStatusBar* line = statusBar();
    line->setObjectName(QStringLiteral("statusLine"));
    line->setSizeGripEnabled(false);
    statusText_ = new QLabel(line);
    statusText_->setObjectName(QStringLiteral("status"));
    statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(statusText_, 1);
    statusText_->installEventFilter(this);
    standingText_ = new QLabel(line);
    standingText_->setObjectName(QStringLiteral("standingNotice"));
    QFont bold = standingText_->font();
    bold.setBold(true);
    standingText_->setFont(bold);
    standingText_->hide();
    line->addPermanentWidget(standingText_);
}

void MainWindow::showStatus(const QString& text) {
    statusWhole_ = text;
    statusText_->setToolTip(text);
    fitStatus();
}

// The room changes when the standing notice comes or goes, and with the window's width.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusText_ && event->type() == QEvent::Resize)
        fitStatus();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitStatus() {
    const int room = statusText_->contentsRect().width();
    statusText_->setText(
        statusText_->fontMetrics().elidedText(statusWhole_, Qt::ElideRight, std::max(room, 0)));
}

void MainWindow::showStandingNotice(const QString& text) {
    standingText_->setText(text);
    standingText_->setVisible(!text.isEmpty());
}

QString MainWindow::statusShown() const {
    return statusWhole_;
}

QString MainWindow::standingNoticeShown() const {
    return standingText_->isVisibleTo(statusBar()) ? standingText_->text() : QString();
}

void MainWindow::buildControls() {
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("client"));
    setCentralWidget(clientArea_);
    for (const Control& control : window_.controls()) {
        const Control* container = window_.container(control);
        QWidget* parent = container ? widget({container->row->name}) : clientArea_;
        QWidget* made = createWidget(control, parent);
        made->setGeometry(pixels(control.row->place));
        widgets_.push_back(made);
        connectControl(control, made);
    }
    applyStacking();
    applyTabOrder();
}

QWidget* MainWindow::createWidget(const Control& control, QWidget* parent) {
    const ControlRow& row = *control.row;
    QWidget* made = nullptr;
    switch (row.kind) {
    case ControlKind::Frame:
        made = new QGroupBox(parent);
        made->setAutoFillBackground(true); // a frame hides what lies below it
        break;
    case ControlKind::Button:
        made = new QPushButton(parent);
        break;
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setAlignment(alignmentOf(row) | Qt::AlignTop);
        label->setWordWrap(true);
        made = label;
        break;
    }
    case ControlKind::TextBox: {
        auto* box = new QLineEdit(parent);
        if (row.maxLength > 0)
            box->setMaxLength(row.maxLength);
        box->setReadOnly(row.locked);
        box->setAlignment(alignmentOf(row) | Qt::AlignVCenter);
        made = box;
        break;
    }
    case ControlKind::CheckBox:
        made = new QCheckBox(parent);
        break;
    case ControlKind::Option:
        made = new QRadioButton(parent);
        break;
    case ControlKind::List:
        made = createList(control, parent);
        break;
    }
    const std::string name = row.index < 0
                                 ? std::string(row.name)
                                 : std::string(row.name) + "(" + std::to_string(row.index) + ")";
    made->setObjectName(qText(name));
    return made;
}

QListWidget* MainWindow::createList(const Control& control, QWidget* parent) {
    const int at = window_.position(idOf(control));
    if (!control.row->extendedSelection)
        return new ClickList(
            parent, [this, at](int row) { input_.pressItem(at, row); },
            [this, at](int before, int after) { input_.moveSelection(at, before, after); });
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, [this, at, list] {
        std::set<int> selection;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            selection.insert(index.row());
        input_.selectNotes(at, std::move(selection));
    });
    return list;
}

void MainWindow::connectControl(const Control& control, QWidget* made) {
    const int at = window_.position(idOf(control));
    switch (control.row->kind) {
    case ControlKind::Button:
        connect(static_cast<QPushButton*>(made), &QPushButton::clicked, this,
                [this, at] { input_.pressButton(at); });
        break;
    case ControlKind::TextBox:
        connect(static_cast<QLineEdit*>(made), &QLineEdit::textEdited, this,
                [this, at](const QString& text) { input_.type(at, text.toStdString()); });
        break;
    case ControlKind::CheckBox:
        connect(static_cast<QCheckBox*>(made), &QCheckBox::clicked, this,
                [this, at](bool checked) { input_.tick(at, checked); });
        break;
    case ControlKind::Option:
        connect(static_cast<QRadioButton*>(made), &QRadioButton::clicked, this,
                [this, at] { input_.pressOption(at); });
        break;
    case ControlKind::List:
    case ControlKind::Frame:
    case ControlKind::Label:
        break;
    }
}

// Within each container the table runs from the top of the stacking order down, so raising
// the rows from the last to the first leaves the first on top.
void MainWindow::applyStacking() {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        (*it)->raise();
}

// Frames and labels never take the focus; where Tab goes is the window's tab chain.
void MainWindow::applyTabOrder() {
    for (std::size_t at = 0; at < widgets_.size(); ++at)
        if (!TabChain::canFocus(window_.controls()[at].row->kind))
            widgets_[at]->setFocusPolicy(Qt::NoFocus);
}

QWidget* MainWindow::widget(ControlId id) const {
    return widgets_[window_.position(id)];
}

void MainWindow::redraw() {
    for (const ControlChange& change : redrawList_.take())
        draw(change);
}

void MainWindow::draw(const ControlChange& change) {
    const Control& control = window_.controls()[change.position];
    QWidget* drawn = widgets_[change.position];
    const QSignalBlocker blocker(drawn);
    const QString text = qText(control.text);
    switch (control.row->kind) {
    case ControlKind::Frame:
        static_cast<QGroupBox*>(drawn)->setTitle(text);
        break;
    case ControlKind::Button:
        static_cast<QPushButton*>(drawn)->setText(text);
        break;
    case ControlKind::Label:
        static_cast<QLabel*>(drawn)->setText(text);
        break;
    case ControlKind::TextBox:
        // A text set by a handler is shown from its first character, as a typed one is not
        // disturbed: the box only changes when the model holds another text.
        if (auto* box = static_cast<QLineEdit*>(drawn); box->text() != text) {
            box->setText(text);
            box->setCursorPosition(0);
        }
        break;
    case ControlKind::CheckBox:
        static_cast<QCheckBox*>(drawn)->setText(text);
        static_cast<QCheckBox*>(drawn)->setChecked(control.value == 1);
        break;
    case ControlKind::Option:
        static_cast<QRadioButton*>(drawn)->setText(text);
        static_cast<QRadioButton*>(drawn)->setChecked(control.value != 0);
        break;
    case ControlKind::List:
        drawItems(control, static_cast<QListWidget*>(drawn), change.itemsChanged);
        break;
    }
    drawn->setEnabled(control.enabled);
    drawn->setVisible(control.visible);
}

// Items are drawn anew only when they changed, and then in place: the list keeps where it is
// scrolled and the keyboard's mark on the entry at the same place, so that after a handler
// filled it again (a slot write, a unit added or removed) the next arrow key moves on from
// there. The selection is the one the handler left.
void MainWindow::drawItems(const Control& control, QListWidget* list, bool itemsChanged) {
    const QSignalBlocker selectionBlocker(list->selectionModel());
    if (itemsChanged)
        fillInPlace(list, control.items);
    if (control.row->extendedSelection)
        return;
    const int selected = control.selection.empty() ? -1 : *control.selection.begin();
    if (selected < 0)
        list->clearSelection();
    else if (list->currentRow() != selected || !list->item(selected)->isSelected())
        list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
}

int MainWindow::positionOf(const QWidget* shown) const {
    const auto found = std::find(widgets_.begin(), widgets_.end(), shown);
    return found == widgets_.end() ? -1 : static_cast<int>(found - widgets_.begin());
}

// Tab and Shift+Tab follow the window's tab chain.
bool MainWindow::focusNextPrevChild(bool next) {
    const int to = input_.focusAfterTab(positionOf(QApplication::focusWidget()), next);
    if (to < 0)
        return false;
    widgets_[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    input_.end();
    if (dispatcher_.ended())
        event->accept();
    else
        event->ignore();
}

} // namespace kavrell
