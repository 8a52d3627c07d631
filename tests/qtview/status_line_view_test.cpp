// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window's own reporter: the status line below the controls (no control of the model,
// never the focus), and Save Changes' question, which only a deliberate "Save anyway" passes.
#include "editors/program.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"
#include "support/game_files.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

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

TEST_F(StatusLineView, ShowsWhatTheClickWroteBelowTheClientArea) {
    const QRect client = view.clientArea()->geometry();
    clickOn(controls::openfile);
    EXPECT_EQ(view.statusShown(), "");
    clickOn(controls::SAVEUN);
    EXPECT_EQ(view.statusShown(), "Saved unit 1 \"U1\" in units.eqp");
    EXPECT_EQ(view.clientArea()->geometry(), client) << "the controls did not move";
    EXPECT_GT(view.statusBar()->geometry().top(), client.bottom());
    EXPECT_LE(view.statusBar()->geometry().bottom(), view.rect().bottom());
    EXPECT_FALSE(view.statusBar()->isAncestorOf(view.clientArea()));
}

TEST_F(StatusLineView, StandsTheSeparatorModeNoticeAndTakesNoFocus) {
    clickOn(controls::openAllButton);
    clickOn(controls::separateButton);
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

// A line longer than the room the separator notice leaves ends in "…" within its own width, in
// the font it is drawn in, and shows whole on hover: nothing of it lies hidden behind the notice.
TEST_F(StatusLineView, ALongLineBesideTheSeparatorNoticeEndsVisiblyAndShowsWholeOnHover) {
    std::string longName(120, 'k');
    longName.append(".eqp");
    writeFile(longName, namedUnits(5));
    program.window.setText(controls::filepath, longName);
    clickOn(controls::openAllButton);
    clickOn(controls::separateButton);
    clickOn(controls::SAVEUN);
    ASSERT_FALSE(view.standingNoticeShown().isEmpty());
    // Separator mode saves the boxes, which show unit 1, into unit 0.
    const QString whole = "Saved unit 0 \"U1\" in " + QString::fromStdString(longName);
    EXPECT_EQ(view.statusShown(), whole);
    const auto* line = view.statusBar()->findChild<QLabel*>(QStringLiteral("status"));
    const auto* notice = view.statusBar()->findChild<QLabel*>(QStringLiteral("standingNotice"));
    ASSERT_TRUE(line && notice);
    EXPECT_FALSE(line->geometry().intersects(notice->geometry()));
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
        << "the drawn text fits its room";
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_EQ(line->toolTip(), whole);
}

// What the user does with the question.
using Answer = std::function<void(QMessageBox&)>;

// Save Changes after slot 5 of the game's table changed behind the full editor's back.
class SaveChangesQuestion : public StatusLineView {
  protected:
    void saveChangesAnswering(Answer answer) {
        Bytes game = gameWithLists(fullTableLists());
        writeFile("game.exe", game);
        clickOn(controls::fullEditorButton);
        clickOn(controls::readFilesButton);
        game[tableSlotOffset(5)] = 77;
        writeFile("game.exe", game);
        question.clear();
        stillOpen = false;
        answerWhenAsked(std::move(answer));
        clickOn(controls::saveChangesButton);
    }
    // The box is modal: it is answered from the event loop it runs, once it is shown and, as
    // the window system would make it, the active window. A box the answer did not close is
    // closed after a while, so that the test fails instead of waiting for ever.
    void answerWhenAsked(Answer answer) {
        QTimer::singleShot(10, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return answerWhenAsked(answer);
            QApplication::setActiveWindow(box);
            question = box->text();
            answer(*box);
            QTimer::singleShot(1000, box, [this, box] {
                stillOpen = true;
                box->reject();
            });
        });
    }

    QString question;
    bool stillOpen = false;
};

// A key goes to the button that has the focus, as it does for the user.
Answer pressKey(Qt::Key key) {
    return [key](QMessageBox&) { QTest::keyClick(QApplication::focusWidget(), key); };
}
Answer clickButton(const char* caption) {
    return [caption](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == caption)
                QTest::mouseClick(button, Qt::LeftButton);
    };
}

TEST_F(SaveChangesQuestion, OnlyAClickOnSaveAnywayWrites) {
    const struct {
        const char* name;
        Answer answer;
        bool writes;
    } answers[] = {
        {"Enter", pressKey(Qt::Key_Return), false},
        {"Escape", pressKey(Qt::Key_Escape), false},
        {"Space", pressKey(Qt::Key_Space), false},
        {"a click on Cancel", clickButton("Cancel"), false},
        {"a click on Save anyway", clickButton("Save anyway"), true},
    };
    for (const auto& answer : answers) {
        saveChangesAnswering(answer.answer);
        EXPECT_TRUE(question.startsWith("1 slot of the purchase lists in game.exe has changed"))
            << answer.name << ": " << question.toStdString();
        EXPECT_FALSE(stillOpen) << answer.name << " left the question open";
        const Slot expected = answer.writes ? unitSlot(1002) : Slot{77, unitSlot(1002).high};
        EXPECT_EQ(tableSlot(readFile("game.exe"), 5), expected) << answer.name;
    }
}

} // namespace
} // namespace kavrell::test
