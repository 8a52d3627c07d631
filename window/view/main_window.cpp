/*
 * Builds a Qt window from the window model and keeps it drawn. One widget is made per control, in
 * model order. Each widget is parented to its container's widget or to the client area, placed in
 * pixels converted from twips, then stacked and chained for Tab. Widget signals feed either the
 * model (typing, ticking, multi-selection) or the dispatcher (buttons, options, single-list items,
 * End). widgets_, drawnItems_ and the model's controls share one index, the model position. After
 * every click, the dispatcher's callback redraws only the positions the model reports as changed.
 */
#include "main_window.h"

#include "click_list.h"
#include "end_key.h"

#include "icons/kavrell_16.xpm"
#include "icons/kavrell_32.xpm"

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

// Each field is divided separately with integer truncation, so any remainder below kTwipsPerPixel
// is dropped.
QRect pixels(const Place& place) {
    return QRect(place.left / kTwipsPerPixel, place.top / kTwipsPerPixel,
                 place.width / kTwipsPerPixel, place.height / kTwipsPerPixel);
}

Qt::Alignment alignmentOf(const ControlSpec& spec) {
    // Align::Left and any value not listed here both end up left-aligned.
    switch (spec.align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Holds both sizes, so QIcon can pick the pixmap nearest to each size the icon is shown at.
QIcon windowIcon16And32() {
    QIcon icon;
    icon.addPixmap(QPixmap(kavrell_32));
    icon.addPixmap(QPixmap(kavrell_16));
    return icon;
}

ControlId idOf(const Control& control) {
    return {control.spec->name, control.spec->index};
}

} // namespace

MainWindow::MainWindow(WindowModel& window, Dispatcher& dispatcher)
    : window_(window), dispatcher_(dispatcher) {
    // Order matters: placeWindow needs the menu bar and clientArea_ to exist before it can measure
    // the menu height.
    setWindowTitle(QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size()));
    setWindowIcon(windowIcon16And32());
    buildMenu();
    buildControls();
    placeWindow();
    // Draws everything once, then discards the pending changes so that the first redraw after a
    // click does not repeat them.
    for (int at = 0; at < static_cast<int>(window_.controls().size()); ++at)
        draw(at);
    (void)window_.takeChanged();
    // From here on, every click ends with a redraw of the changed controls.
    dispatcher_.onAfterClick([this] { redraw(); });
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("MFile"));
    QAction* end = file->addAction(QStringLiteral("&End"));
    end->setObjectName(QStringLiteral("MENd"));
    end->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // An application-wide shortcut, so Ctrl+E reaches dispatcher_.end whichever widget has the
    // focus.
    end->setShortcutContext(Qt::ApplicationShortcut);
    connect(end, &QAction::triggered, this, [this] { dispatcher_.end(); });
    // A second route to dispatcher_.end through EndKey.
    new EndKey(this, [this] { dispatcher_.end(); });
}

// The controls keep their places whatever the window's size: a smaller window shows less.
void MainWindow::placeWindow() {
    const QRect client = pixels(kClientArea);
    // First the whole window is given the client rectangle, and the layout is run so that the
    // central widget sits below the menu bar.
    setGeometry(client);
    layout()->activate();
    // clientArea_'s y offset inside the window is the menu bar's height.
    const int menuHeight = clientArea_->y();
    // Moving the top edge up by that height puts the client area at kClientArea. Example: with a
    // 20-pixel menu, the window starts 20 pixels higher and is 20 pixels taller.
    setGeometry(client.adjusted(0, -menuHeight, 0, 0));
}

void MainWindow::buildControls() {
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("client"));
    setCentralWidget(clientArea_);
    for (const Control& control : window_.controls()) {
        // widget() indexes widgets_ by model position, so a container must come before the
        // controls it holds in the table.
        const Control* container = window_.container(control);
        QWidget* parent = container ? widget({container->spec->name}) : clientArea_;
        QWidget* made = createWidget(control, parent);
        made->setGeometry(pixels(control.spec->place));
        widgets_.push_back(made);
        connectControl(control, made);
    }
    // ~0u makes the first drawItems fill each list unless the list's revision is ~0u.
    drawnItems_.assign(widgets_.size(), ~0u);
    // Both stacking and tab order need every widget to exist, so they run after the loop.
    applyStacking();
    applyTabOrder();
}

QWidget* MainWindow::createWidget(const Control& control, QWidget* parent) {
    const ControlSpec& spec = *control.spec;
    QWidget* made = nullptr;
    switch (spec.kind) {
    case Kind::Frame:
        made = new QGroupBox(parent);
        made->setAutoFillBackground(true); // a frame hides what lies below it
        break;
    case Kind::Button:
        made = new QPushButton(parent);
        break;
    case Kind::Label: {
        auto* label = new QLabel(parent);
        label->setAlignment(alignmentOf(spec) | Qt::AlignTop);
        label->setWordWrap(true);
        made = label;
        break;
    }
    case Kind::TextBox: {
        auto* box = new QLineEdit(parent);
        // A maxLength of zero or less keeps Qt's own limit.
        if (spec.maxLength > 0)
            box->setMaxLength(spec.maxLength);
        // A locked box is read-only but can still take the focus.
        box->setReadOnly(spec.locked);
        box->setAlignment(alignmentOf(spec) | Qt::AlignVCenter);
        made = box;
        break;
    }
    case Kind::CheckBox:
        made = new QCheckBox(parent);
        break;
    case Kind::Option:
        made = new QRadioButton(parent);
        break;
    case Kind::List:
        made = createList(control, parent);
        break;
    }
    // The object name is "name", or "name(3)" for member 3 of an array.
    const std::string name = spec.index < 0
                                 ? std::string(spec.name)
                                 : std::string(spec.name) + "(" + std::to_string(spec.index) + ")";
    made->setObjectName(qText(name));
    return made;
}

QListWidget* MainWindow::createList(const Control& control, QWidget* parent) {
    // Single-selection lists become ClickList, which sends each row to clickItem. Extended lists
    // only copy their selection into the model and never click.
    if (!control.spec->extendedSelection) {
        const ControlId id = idOf(control);
        return new ClickList(parent, [this, id](int row) { dispatcher_.clickItem(id, row); });
    }
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rebuilds the whole selected-row set on every change.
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
    switch (control.spec->kind) {
    case Kind::Button:
        connect(static_cast<QPushButton*>(made), &QPushButton::clicked, this,
                [this, id] { dispatcher_.click(id); });
        break;
    case Kind::TextBox:
        // textEdited fires only on user edits, not on setText, so draw never writes the text back
        // to the model.
        connect(static_cast<QLineEdit*>(made), &QLineEdit::textEdited, this,
                [this, id](const QString& text) { window_.setText(id, text.toStdString()); });
        break;
    case Kind::CheckBox:
        // clicked fires on user action, not on setChecked, so ticking changes the model without a
        // click.
        connect(static_cast<QCheckBox*>(made), &QCheckBox::clicked, this,
                [this, id](bool checked) { window_.setValue(id, checked ? 1 : 0); });
        break;
    case Kind::Option:
        connect(static_cast<QRadioButton*>(made), &QRadioButton::clicked, this,
                [this, id] { dispatcher_.clickOption(id.name, id.index); });
        break;
    case Kind::List:
    // Lists are wired in createList; frames and labels take no input.
    case Kind::Frame:
    case Kind::Label:
        break;
    }
}

// Within each container the table runs from the top of the stacking order down, so raising
// the rows from the last to the first leaves the first on top.
void MainWindow::applyStacking() {
    // raise() puts a widget above its siblings, so after the reverse walk the first row is the
    // last raised and ends on top.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        (*it)->raise();
}

void MainWindow::applyTabOrder() {
    std::vector<int> order(widgets_.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = static_cast<int>(at);
    // std::sort is not stable, so equal tab indexes have no set order.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return window_.controls()[a].spec->tabIndex < window_.controls()[b].spec->tabIndex;
    });
    for (int at : order) {
        const Kind kind = window_.controls()[at].spec->kind;
        // Frames and labels get NoFocus and stay out of tabOrder_; every other widget is chained
        // in tab-index order.
        if (kind == Kind::Frame || kind == Kind::Label)
            widgets_[at]->setFocusPolicy(Qt::NoFocus);
        else
            tabOrder_.push_back(widgets_[at]);
    }
    // Links each widget in the chain to the next one.
    for (std::size_t at = 1; at < tabOrder_.size(); ++at)
        setTabOrder(tabOrder_[at - 1], tabOrder_[at]);
}

QWidget* MainWindow::widget(ControlId id) const {
    // position throws std::logic_error for an unknown id.
    return widgets_[window_.position(id)];
}

void MainWindow::redraw() {
    // Each position appears at most once, because the model records a control only on its first
    // change.
    for (int at : window_.takeChanged())
        draw(at);
}

void MainWindow::draw(int position) {
    const Control& control = window_.controls()[position];
    QWidget* drawn = widgets_[position];
    // Blocks the widget's signals until the function returns, so setText, setChecked or
    // setCurrentRow cannot look like user input.
    const QSignalBlocker blocker(drawn);
    const QString text = qText(control.text);
    switch (control.spec->kind) {
    case Kind::Frame:
        static_cast<QGroupBox*>(drawn)->setTitle(text);
        break;
    case Kind::Button:
        static_cast<QPushButton*>(drawn)->setText(text);
        break;
    case Kind::Label:
        static_cast<QLabel*>(drawn)->setText(text);
        break;
    case Kind::TextBox:
        // A text set by a handler is shown from its first character, as a typed one is not
        // disturbed: the box only changes when the model holds another text.
        if (auto* box = static_cast<QLineEdit*>(drawn); box->text() != text) {
            box->setText(text);
            box->setCursorPosition(0);
        }
        break;
    case Kind::CheckBox:
        static_cast<QCheckBox*>(drawn)->setText(text);
        // Only a value of 1 is checked; an option below counts any nonzero value as checked.
        static_cast<QCheckBox*>(drawn)->setChecked(control.value == 1);
        break;
    case Kind::Option:
        static_cast<QRadioButton*>(drawn)->setText(text);
        static_cast<QRadioButton*>(drawn)->setChecked(control.value != 0);
        break;
    case Kind::List:
        drawItems(control, static_cast<QListWidget*>(drawn), drawnItems_[position]);
        break;
    }
    // Each widget gets its own flags only; a disabled or hidden frame passes its state to its
    // members through Qt parenting.
    drawn->setEnabled(control.enabled);
    drawn->setVisible(control.visible);
}

// Items are drawn anew only when they changed; a change of the selection alone keeps the
// list where it is scrolled.
void MainWindow::drawItems(const Control& control, QListWidget* list, unsigned& drawnRevision) {
    // Blocks the selection model's signals, in addition to the list's own signals blocked in draw.
    const QSignalBlocker selectionBlocker(list->selectionModel());
    // Refills only when the revision moved. clear() also drops the current row and the selection.
    if (drawnRevision != control.itemsRevision) {
        QStringList items;
        items.reserve(static_cast<qsizetype>(control.items.size()));
        for (const std::string& item : control.items)
            items.append(qText(item));
        list->clear();
        list->addItems(items);
        drawnRevision = control.itemsRevision;
    }
    // An extended list's selection stays with the widget and is not pushed back from the model.
    if (control.spec->extendedSelection)
        return;
    // Shows the lowest selected index, since the set is ordered.
    const int selected = control.selection.empty() ? -1 : *control.selection.begin();
    // Also catches the case where the current row matches but its item is not selected, and
    // reselects it with ClearAndSelect.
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
    // If the focus is outside the chain, forward starts just before entry 0 and backward starts at
    // 0, so the first step lands on the first or the last entry.
    int at = current == tabOrder_.end() ? (next ? -1 : 0)
                                        : static_cast<int>(current - tabOrder_.begin());
    for (int step = 0; step < count; ++step) {
        // Adding count - 1 steps back without a negative remainder; for example, with count 5,
        // backward from 0 gives 4.
        at = (at + (next ? 1 : count - 1)) % count;
        if (takesTabFocus(tabOrder_[at])) {
            tabOrder_[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // When no widget qualifies, false leaves the focus where it is.
    return false;
}

bool MainWindow::takesTabFocus(QWidget* candidate) const {
    // isEnabled is false under a disabled parent, and isVisibleTo(clientArea_) is false under a
    // hidden frame, so both cover the frames around the control.
    if (!candidate->isEnabled() || !candidate->isVisibleTo(clientArea_))
        return false;
    if (const auto* option = qobject_cast<QRadioButton*>(candidate))
        return option->isChecked();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the program through the dispatcher like End does, and the close is always
    // accepted.
    dispatcher_.end();
    event->accept();
}

} // namespace kavrell
