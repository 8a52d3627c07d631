// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window's own way of showing the status line: the line and the standing notice in
// labels of their own, a line too long for its room ended in "…". What both views show alike
// is the window's contract (view_contract/status_line_test.cpp).
#include "editors/program.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"
#include "support/game_files.h"

#include <QApplication>
#include <QLabel>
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
    void clickOn(ControlId id) {
        QWidget* target = view.widget(id);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCoreApplication::processEvents();
    }

    TempFolder folder;
    WindowReporter reporter;
    Program program{reporter, ProgramSettings{.listFolder = {}, .keepOriginals = false}};
    MainWindow view{program.window, program.dispatcher};
};

// A line longer than the room the separator notice leaves ends in "…" within its own width, in
// the font it is drawn in: nothing of it lies hidden behind the notice.
TEST_F(StatusLineView, ALongLineBesideTheSeparatorNoticeEndsVisiblyInItsOwnRoom) {
    std::string longName(120, 'k');
    longName.append(".eqp");
    writeFile(longName, namedUnits(5));
    program.window.setText(controls::filepath, longName);
    clickOn(controls::openAllButton);
    clickOn(controls::separateButton);
    clickOn(controls::SAVEUN);
    ASSERT_FALSE(view.standingNoticeShown().isEmpty());
    const QString whole = "Saved unit 0 \"U1\" in " + QString::fromStdString(longName);
    EXPECT_EQ(view.statusShown(), whole);
    EXPECT_FALSE(view.statusBar()->isAncestorOf(view.clientArea()));
    const auto* line = view.statusBar()->findChild<QLabel*>(QStringLiteral("status"));
    const auto* notice = view.statusBar()->findChild<QLabel*>(QStringLiteral("standingNotice"));
    ASSERT_TRUE(line && notice);
    EXPECT_FALSE(line->geometry().intersects(notice->geometry()));
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
        << "the drawn text fits its room";
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_EQ(line->toolTip(), whole);
}

} // namespace
} // namespace kavrell::test
