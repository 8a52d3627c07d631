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

} // namespace

MainWindow::MainWindow(WindowModel& window, Dispatcher& dispatcher)
    : window_(window), dispatcher_(dispatcher) {
    setWindowTitle(QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size()));
    setWindowIcon(windowIcon16And32());
    buildMenu();
    buildControls();
    placeWindow();
    for (int at = 0; at < static_cast<int>(window_.controls().size()); ++at)
        draw(at);
    (void)window_.takeChanged();
    dispatcher_.onAfterClick([this] { redraw(); });
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("MFile"));
    QAction* end = file->addAction(QStringLiteral("&End"));
    end->setObjectName(QStringLiteral("MENd"));
    end->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    end->setShortcutContext(Qt::ApplicationShortcut);
    connect(end, &QAction::triggered, this, [this] { dispatcher_.end(); });
    new EndKey(this, [this] { dispatcher_.end(); });
}

// The controls keep their places whatever the window's size: a smaller window shows less.
void MainWindow::placeWindow() {
    const QRect client = pixels(kClientArea);
    setGeometry(client);
    layout()->activate();
    const int menuHeight = clientArea_->y();
    setGeometry(client.adjusted(0, -menuHeight, 0, 0));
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
    drawnItems_.assign(widgets_.size(), ~0u);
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
    if (!control.row->extendedSelection) {
        const ControlId id = idOf(control);
        return new ClickList(parent, [this, id](int row) { dispatcher_.clickItem(id, row); });
    }
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, [this, id = idOf(control), list] {
        std::set<int> selection;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            selection.insert(index.row());
        window_.setSelection(id, std::move(selection));
    });
    return list;
}

void MainWindow::connectControl(const Control& control, QWidget* made) {
    const ControlId id = idOf(control);
    switch (control.row->kind) {
    case ControlKind::Button:
        connect(static_cast<QPushButton*>(made), &QPushButton::clicked, this,
                [this, id] { dispatcher_.click(id); });
        break;
    case ControlKind::TextBox:
        connect(static_cast<QLineEdit*>(made), &QLineEdit::textEdited, this,
                [this, id](const QString& text) { window_.setText(id, text.toStdString()); });
        break;
    case ControlKind::CheckBox:
        connect(static_cast<QCheckBox*>(made), &QCheckBox::clicked, this,
                [this, id](bool checked) { window_.setValue(id, checked ? 1 : 0); });
        break;
    case ControlKind::Option:
        connect(static_cast<QRadioButton*>(made), &QRadioButton::clicked, this,
                [this, id] { dispatcher_.clickOption(ControlArray{id.name}, id.index); });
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

void MainWindow::applyTabOrder() {
    std::vector<int> order(widgets_.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = static_cast<int>(at);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return window_.controls()[a].row->tabIndex < window_.controls()[b].row->tabIndex;
    });
    for (int at : order) {
        const ControlKind kind = window_.controls()[at].row->kind;
        if (kind == ControlKind::Frame || kind == ControlKind::Label)
            widgets_[at]->setFocusPolicy(Qt::NoFocus);
        else
            tabOrder_.push_back(widgets_[at]);
    }
    for (std::size_t at = 1; at < tabOrder_.size(); ++at)
        setTabOrder(tabOrder_[at - 1], tabOrder_[at]);
}

QWidget* MainWindow::widget(ControlId id) const {
    return widgets_[window_.position(id)];
}

void MainWindow::redraw() {
    for (int at : window_.takeChanged())
        draw(at);
}

void MainWindow::draw(int position) {
    const Control& control = window_.controls()[position];
    QWidget* drawn = widgets_[position];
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
        drawItems(control, static_cast<QListWidget*>(drawn), drawnItems_[position]);
        break;
    }
    drawn->setEnabled(control.enabled);
    drawn->setVisible(control.visible);
}

// Items are drawn anew only when they changed; a change of the selection alone keeps the
// list where it is scrolled.
void MainWindow::drawItems(const Control& control, QListWidget* list, unsigned& drawnRevision) {
    const QSignalBlocker selectionBlocker(list->selectionModel());
    if (drawnRevision != control.itemsRevision) {
        QStringList items;
        items.reserve(static_cast<qsizetype>(control.items.size()));
        for (const std::string& item : control.items)
            items.append(qText(item));
        list->clear();
        list->addItems(items);
        drawnRevision = control.itemsRevision;
    }
    if (control.row->extendedSelection)
        return;
    const int selected = control.selection.empty() ? -1 : *control.selection.begin();
    if (list->currentRow() != selected || (selected >= 0 && !list->item(selected)->isSelected())) {
        if (selected < 0)
            list->setCurrentRow(-1);
        else
            list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    }
}

// Tab and Shift+Tab visit the controls by tab index; of an option group only the selected
// member takes the focus.
bool MainWindow::focusNextPrevChild(bool next) {
    const int count = static_cast<int>(tabOrder_.size());
    const auto current = std::find(tabOrder_.begin(), tabOrder_.end(), QApplication::focusWidget());
    int at = current == tabOrder_.end() ? (next ? -1 : 0)
                                        : static_cast<int>(current - tabOrder_.begin());
    for (int step = 0; step < count; ++step) {
        at = (at + (next ? 1 : count - 1)) % count;
        if (takesTabFocus(tabOrder_[at])) {
            tabOrder_[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool MainWindow::takesTabFocus(QWidget* candidate) const {
    if (!candidate->isEnabled() || !candidate->isVisibleTo(clientArea_))
        return false;
    if (const auto* option = qobject_cast<QRadioButton*>(candidate))
        return option->isChecked();
    return true;
}

// The close box is End; while a click's message box is open the click has not ended, and
// neither does the program.
void MainWindow::closeEvent(QCloseEvent* event) {
    dispatcher_.end();
    if (dispatcher_.ended())
        event->accept();
    else
        event->ignore();
}

} // namespace kavrell
