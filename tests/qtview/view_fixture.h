// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program_test.h"
#include "qtview/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <ostream>

// Shows a QString as text in a failing expectation.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kavrell::test {

// The real window on the offscreen platform, driven as a user drives it.
class ViewTest : public ProgramTest {
  protected:
    ViewTest() : view(program.window, program.dispatcher) {
        view.show();
        view.activateWindow();
        QApplication::setActiveWindow(&view);
        (void)QTest::qWaitForWindowExposed(&view);
    }

    template <typename W = QWidget> W* widget(ControlId id) {
        return static_cast<W*>(view.widget(id));
    }
    template <typename W = QWidget> W* widget(std::string_view name, int index = -1) {
        return widget<W>({name, index});
    }

    // A mouse click on the middle of the widget, then the events it leads to.
    void clickOn(std::string_view name, int index = -1) { clickOn({name, index}); }
    void clickOn(ControlId id) {
        QWidget* target = widget(id);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    // A mouse click on a list row.
    void clickRow(std::string_view list, int row) {
        auto* box = widget<QListWidget>(list);
        box->scrollToItem(box->item(row));
        const QRect place = box->visualItemRect(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, place.center());
        settle();
    }

    // A key to the widget that has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &view, k, modifiers);
        settle();
    }

    void typeText(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }

    MainWindow view;
};

} // namespace kavrell::test
