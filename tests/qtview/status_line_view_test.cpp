// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window's status line, fed by the window's own reporter: below the controls, no control
// of the model, never the focus.
#include "editors/program.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"
#include "support/game_files.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kavrell::test {
namespace {

class StatusLineView : public ::testing::Test {
  protected:
    StatusLineView() {
        writeFile("units.eqp", namedUnits(5));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        program.window.setText(controls::filepath, "units.eqp");
        program.window.setText(controls::KAVREXE, "game.exe");
        reporter.setWindow(&view);
        view.show();
        QApplication::setActiveWindow(&view);
        (void)QTest::qWaitForWindowExposed(&view);
    }
    void clickOn(std::string_view name) {
        QWidget* target = view.widget({name});
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCoreApplication::processEvents();
    }

    TempFolder folder;
    WindowReporter reporter;
    Program program{reporter, ProgramSettings{.listFolder = {}, .keepOriginals = false}};
    MainWindow view{program.window, program.dispatcher};
};

TEST_F(StatusLineView, ShowsWhatTheClickWroteBelowTheClientArea) {
    const QRect client = view.clientArea()->geometry();
    clickOn("openfile");
    EXPECT_EQ(view.statusShown(), "");
    clickOn("SAVEUN");
    EXPECT_EQ(view.statusShown(), "Saved unit 1 \"U1\" in units.eqp");
    EXPECT_EQ(view.clientArea()->geometry(), client) << "the controls did not move";
    EXPECT_GT(view.statusBar()->geometry().top(), client.bottom());
    EXPECT_LE(view.statusBar()->geometry().bottom(), view.rect().bottom());
    EXPECT_FALSE(view.statusBar()->isAncestorOf(view.clientArea()));
}

TEST_F(StatusLineView, StandsTheSeparatorModeNoticeAndTakesNoFocus) {
    clickOn("Command7");
    clickOn("Command6");
    EXPECT_EQ(view.standingNoticeShown(), "Separator mode: Save, Create and Replace act on unit 0");
    const QList<QWidget*> line = view.statusBar()->findChildren<QWidget*>();
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_FALSE(focused == view.statusBar() || line.contains(focused)) << step;
    }
    auto* counter = static_cast<QLineEdit*>(view.widget(controls::COUNTER1));
    counter->setFocus();
    counter->selectAll();
    QTest::keyClicks(counter, "3");
    EXPECT_EQ(view.standingNoticeShown(), "") << "typing a unit number leaves separator mode";
}

} // namespace
} // namespace kavrell::test
