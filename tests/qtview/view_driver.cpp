// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window on the offscreen platform, driven for the window's contract.
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"
#include "view_contract/driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace kavrell::test {
namespace {

// Maps the contract's key to the Qt key by a linear scan of the table; a key not in the table
// gives Qt::Key_unknown.
Qt::Key qtKey(Key key) {
    static constexpr std::pair<Key, Qt::Key> kKeys[] = {
        {Key::Tab, Qt::Key_Tab},       {Key::Up, Qt::Key_Up},
        {Key::Down, Qt::Key_Down},     {Key::Left, Qt::Key_Left},
        {Key::Right, Qt::Key_Right},   {Key::Space, Qt::Key_Space},
        {Key::Home, Qt::Key_Home},     {Key::End, Qt::Key_End},
        {Key::PageUp, Qt::Key_PageUp}, {Key::PageDown, Qt::Key_PageDown},
        {Key::A, Qt::Key_A},           {Key::K, Qt::Key_K},
        {Key::E, Qt::Key_E},           {Key::One, Qt::Key_1},
        {Key::Seven, Qt::Key_7},       {Key::Zero, Qt::Key_0}};
    for (const auto& [ours, qt] : kKeys)
        if (ours == key)
            return qt;
    return Qt::Key_unknown;
}

// Under X11 a text box takes Ctrl+E for itself (the end of the line): it accepts the
// shortcut override, and a shortcut of the window never sees the key. The offscreen platform
// binds no such key, so this stands in for the X11 binding on every text box.
class X11LineEditBinding : public QObject {
  protected:
    // Only a ShortcutOverride for Ctrl alone plus E is accepted and consumed; every other event
    // goes on to the text box.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            return true;
        }
        return false;
    }
};

// Right and bottom are top left plus width and height, so a widget at global (34, 58) of 10 × 20
// gives {34, 58, 44, 78}.
ScreenPlace screenPlace(const QWidget* widget) {
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(),
            topLeft.y() + widget->height()};
}

// A key to the button of the box that has the focus, or a click on the button of a role.
void answerBox(QMessageBox& box, Answer answer) {
    // The key goes to the widget that has the focus, or to the box itself when nothing has it.
    const auto key = [&box](Qt::Key pressed) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &box, pressed);
    };
    // Clicks the first button with that role; when the box has none, nothing is clicked.
    const auto clickRole = [&box](QMessageBox::ButtonRole role) {
        for (QAbstractButton* button : box.buttons())
            if (box.buttonRole(button) == role)
                return QTest::mouseClick(button, Qt::LeftButton);
    };
    // Enter, Escape and Space are keys to the focused button; Cancel and Proceed are clicks chosen
    // by button role.
    switch (answer) {
    case Answer::Enter:
        return key(Qt::Key_Return);
    case Answer::Escape:
        return key(Qt::Key_Escape);
    case Answer::Space:
        return key(Qt::Key_Space);
    case Answer::Cancel:
        return clickRole(QMessageBox::RejectRole);
    case Answer::Proceed:
        return clickRole(QMessageBox::AcceptRole);
    }
}

// Drives the real MainWindow through the contract's calls, each followed by a settle so the
// handlers have run before the next question.
class QtViewDriver : public ViewDriver {
  public:
    // Members are built in declaration order, so the reporter exists before the view, and the view
    // exists before the constructor body shows it.
    explicit QtViewDriver(Program& program)
        : program_(program), view_(program.window, program.dispatcher) {
        // The reporter shows its messages in this window.
        reporter_.setWindow(&view_);
        view_.show();
        view_.activateWindow();
        QApplication::setActiveWindow(&view_);
        (void)QTest::qWaitForWindowExposed(&view_);
        // Only the text boxes that exist once the window is shown get the Ctrl+E filter.
        for (QLineEdit* box : view_.findChildren<QLineEdit*>())
            box->installEventFilter(&x11Binding_);
    }

    void click(ControlId id) override {
        QWidget* target = widget(id);
        // Clicks the middle of the control with the left button.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    void clickRow(ControlId list, int row) override {
        auto* box = widget<QListWidget>(list);
        // Scrolled first, because visualItemRect of a row outside the viewport gives a place the
        // click would miss.
        box->scrollToItem(box->item(row));
        const QRect place = box->visualItemRect(box->item(row));
        // The click goes to the viewport, in whose coordinates visualItemRect is given.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, place.center());
        settle();
    }

    // A random point of the client area; childAt gives the topmost widget there, or the client
    // area itself when the point is empty.
    Allowed clickSomewhere(std::mt19937& random, std::string& described) override {
        QWidget* client = view_.clientArea();
        const QPoint at(static_cast<int>(random() % client->width()),
                        static_cast<int>(random() % client->height()));
        QWidget* target = client->childAt(at);
        if (!target)
            target = client;
        const QPoint inside = target->mapFrom(client, at);
        // Classified before the click, since the click may change or hide the target.
        const Allowed allowed = allowedForClick(target, inside);
        described = std::string("a click on ") + target->metaObject()->className() + " " +
                    target->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, inside);
        settle();
        return allowed;
    }

    void press(Key key, bool shift, bool control) override {
        QWidget* focused = QApplication::focusWidget();
        Qt::KeyboardModifiers modifiers;
        if (shift)
            modifiers |= Qt::ShiftModifier;
        if (control)
            modifiers |= Qt::ControlModifier;
        // The key goes to the focused widget, or to the window when nothing has the focus.
        QTest::keyClick(focused ? focused : &view_, qtKey(key), modifiers);
        settle();
    }

    void type(std::string_view text) override {
        // Types the UTF-8 text into the focused widget as single key clicks.
        QTest::keyClicks(QApplication::focusWidget(),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        settle();
    }

    // Tab or no focus lets nothing change; a text box or check box may change only its own value;
    // Space on a push button is a click; other keys on a push button change nothing.
    [[nodiscard]] Allowed allowedForKey(Key key) const override {
        QWidget* focused = QApplication::focusWidget();
        if (key == Key::Tab || !focused)
            return {};
        if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QCheckBox*>(focused))
            return {false, positionOf(focused)};
        if (qobject_cast<QPushButton*>(focused))
            return {key == Key::Space};
        // The notes list only selects, so only its own position may change.
        if (isNotesList(focused))
            return {false, positionOf(focused)};
        // A key in a list or an option group may move its selection: that is a click.
        return {true};
    }

    void focus(ControlId id) override {
        widget(id)->setFocus();
        settle();
    }

    [[nodiscard]] std::string focusName() const override {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : "none";
    }

    // Runs the events that are pending, so the handlers that a click or key queued have finished.
    void settle() override { QCoreApplication::processEvents(); }

    [[nodiscard]] std::string shownText(ControlId id) const override {
        QWidget* shown = widget(id);
        // Text boxes, buttons and labels show a text; any other control gives an empty string.
        if (auto* box = qobject_cast<QLineEdit*>(shown))
            return box->text().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(shown))
            return button->text().toStdString();
        if (auto* label = qobject_cast<QLabel*>(shown))
            return label->text().toStdString();
        return {};
    }
    [[nodiscard]] bool shown(ControlId id) const override { return widget(id)->isVisible(); }
    [[nodiscard]] bool enabled(ControlId id) const override { return widget(id)->isEnabled(); }
    [[nodiscard]] bool checked(ControlId id) const override {
        return widget<QAbstractButton>(id)->isChecked();
    }
    [[nodiscard]] int itemCount(ControlId list) const override {
        return widget<QListWidget>(list)->count();
    }
    [[nodiscard]] std::string item(ControlId list, int row) const override {
        const QListWidgetItem* found = widget<QListWidget>(list)->item(row);
        return found ? found->text().toStdString() : "(no item " + std::to_string(row) + ")";
    }
    [[nodiscard]] int markedRow(ControlId list) const override {
        // The current row, which can differ from the selected one.
        return widget<QListWidget>(list)->currentRow();
    }
    [[nodiscard]] int selectedRow(ControlId list) const override {
        const QList<QListWidgetItem*> selected = widget<QListWidget>(list)->selectedItems();
        // The row of the first selected item, or -1 when none is selected.
        return selected.isEmpty() ? -1 : widget<QListWidget>(list)->row(selected.first());
    }
    [[nodiscard]] int firstShownRow(ControlId list) const override {
        const auto* box = widget<QListWidget>(list);
        // The row at the viewport's top left corner, which is the first row shown; -1 when no row
        // lies there.
        return box->indexAt(QPoint(1, 1)).row();
    }
    void scrollTo(ControlId list, int row) override {
        auto* box = widget<QListWidget>(list);
        // Scrolls the row to the middle of the viewport, not only into view.
        box->scrollToItem(box->item(row), QAbstractItemView::PositionAtCenter);
        settle();
    }
    [[nodiscard]] std::string windowTitle() const override {
        return view_.windowTitle().toStdString();
    }
    [[nodiscard]] bool rightAligned(ControlId box) const override {
        // Only the right-alignment bit of the alignment is tested.
        return (widget<QLineEdit>(box)->alignment() & Qt::AlignRight) != 0;
    }
    [[nodiscard]] bool readOnly(ControlId box) const override {
        return widget<QLineEdit>(box)->isReadOnly();
    }
    [[nodiscard]] int maxLength(ControlId box) const override {
        return widget<QLineEdit>(box)->maxLength();
    }
    [[nodiscard]] int cursorPosition(ControlId box) const override {
        return widget<QLineEdit>(box)->cursorPosition();
    }
    [[nodiscard]] std::string statusLineText() const override {
        const QString notice = view_.standingNoticeShown();
        QString line = view_.statusShown();
        // The line and the standing notice are joined by one space only when both are shown; with
        // just one of them it stands alone.
        if (!line.isEmpty() && !notice.isEmpty())
            line += QLatin1Char(' ');
        return (line + notice).toStdString();
    }
    [[nodiscard]] std::string statusLineTip() const override {
        const auto* line = view_.statusBar()->findChild<QLabel*>(QStringLiteral("status"));
        // The status label's tooltip, or an empty string when the status bar has no label of that
        // name.
        return line ? line->toolTip().toStdString() : std::string();
    }
    [[nodiscard]] ScreenPlace place(ControlId id) const override { return screenPlace(widget(id)); }
    [[nodiscard]] ScreenPlace statusLinePlace() const override {
        return screenPlace(view_.statusBar());
    }
    // The place of the whole main window, status bar included.
    [[nodiscard]] ScreenPlace windowInside() const override { return screenPlace(&view_); }
    [[nodiscard]] Reporter& ownReporter() override { return reporter_; }

    // The box is modal: it is answered from the event loop it runs, once it is shown and, as
    // the window system would make it, the active window.
    [[nodiscard]] Asked clickAnswering(ControlId id, Answer answer) override {
        // Filled in from inside the modal loop that the click below runs.
        Asked asked;
        QTimer watch;
        // Polls every 10 ms, because the click blocks in the box's own event loop until the box
        // closes.
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Waits until a message box is the active modal widget and is visible.
            if (!box || !box->isVisible())
                return;
            // Stopped before answering so the box is answered once.
            watch.stop();
            asked.seen = true;
            asked.text = box->text().toStdString();
            QApplication::setActiveWindow(box);
            answerBox(*box, answer);
            // If the box is still up one second after the answer, `stayed` records that and the
            // box is rejected so the click can return.
            QTimer::singleShot(1000, box, [&asked, box] {
                asked.stayed = true;
                box->reject();
            });
        });
        watch.start();
        // Returns only once the modal loop has ended.
        click(id);
        return asked;
    }

    void close() override {
        // Closes the window and settles so that the close handlers have run.
        view_.close();
        settle();
    }
    // 150 random events for each state of the editor.
    [[nodiscard]] long long randomEventsPerState() const override { return 150; }

  private:
    // The cast is unchecked, so the caller must ask for the type the control is drawn as.
    template <typename W = QWidget> [[nodiscard]] W* widget(ControlId id) const {
        return static_cast<W*>(view_.widget(id));
    }

    // Walks up from the widget through its parents and returns the table position of the first one
    // that is a control, so a list's viewport maps to the list; -1 when none is.
    [[nodiscard]] int positionOf(QWidget* w) const {
        for (QWidget* at = w; at; at = at->parentWidget())
            for (int p = 0; p < static_cast<int>(program_.window.controls().size()); ++p) {
                const ControlRow& row = *program_.window.controls()[p].row;
                if (view_.widget({row.name, row.index}) == at)
                    return p;
            }
        return -1;
    }

    // The notes list runs no handler; the user only selects in it.
    [[nodiscard]] bool isNotesList(QWidget* w) const { return w == widget(controls::UNOTES); }

    // Push and option buttons are clicks; a text box or check box may change only its own value;
    // anything else changes nothing.
    [[nodiscard]] Allowed allowedForClick(QWidget* target, QPoint at) const {
        if (qobject_cast<QPushButton*>(target) || qobject_cast<QRadioButton*>(target))
            return {true};
        // A click on a list lands on its viewport, not on the list widget.
        if (auto* list = qobject_cast<QListWidget*>(target->parentWidget());
            list && target == list->viewport()) {
            if (isNotesList(list))
                return {false, positionOf(list)};
            // Only a click on an item selects a row and counts as a click; the empty part of a
            // list changes nothing.
            return {list->itemAt(at) != nullptr};
        }
        if (qobject_cast<QLineEdit*>(target) || qobject_cast<QCheckBox*>(target))
            return {false, positionOf(target)};
        return {};
    }

    Program& program_;
    WindowReporter reporter_;
    MainWindow view_;
    X11LineEditBinding x11Binding_;
};

} // namespace

// Hands the contract tests a driver that owns a shown window for this program.
std::unique_ptr<ViewDriver> showView(Program& program) {
    return std::make_unique<QtViewDriver>(program);
}

} // namespace kavrell::test
