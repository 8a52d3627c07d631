// SPDX-License-Identifier: GPL-3.0-or-later
// The Data menu in the Qt window: the menu bar, Qt's file dialogs and the report window, driven
// by the keyboard and the mouse as a user drives them.
#include "editors/program.h"
#include "gamedata/unit_table.h"
#include "qtview/main_window.h"
#include "qtview/report_window.h"
#include "qtview/window_reporter.h"
#include "support/game_files.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace kavrell::test {
namespace {

using DialogStep = std::function<void(QDialog&)>;

// A fixture that writes five named units and a game file built by gameWithLists into a temporary
// folder, names them in the two path boxes, and shows the Qt window over the program's window
// model, so that menu items and keys reach the program's dispatcher.
class DataMenuView : public ::testing::Test {
  protected:
    DataMenuView() {
        writeFile("units.eqp", units);
        writeFile("game.exe", gameWithLists({{1, 2}, {3}}));
        program.window.setText(controls::filepath, "units.eqp");
        program.window.setText(controls::KAVREXE, "game.exe");
        // The reporter is given the view before it is shown, so reports made by later steps go to
        // this window, where statusShown reads them.
        reporter.setWindow(&view);
        view.show();
        // Key clicks such as Alt+D go to the active window, so the view is made active, and the
        // test waits until it is exposed.
        QApplication::setActiveWindow(&view);
        (void)QTest::qWaitForWindowExposed(&view);
    }

    // Finds a menu by its object name among the menu bar's children; null when none has that name.
    [[nodiscard]] QMenu* menu(const char* name) const {
        return view.menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
    }
    // Compares the whole text, so the trailing "..." must be given; null when no Data item
    // matches.
    [[nodiscard]] QAction* dataItem(const QString& text) const {
        for (QAction* action : menu("MData")->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // The answers to the modal dialogs the next step opens, one after the other. Each dialog is
    // answered from the event loop it runs, once it is shown and the active window; a dialog its
    // answer left open is closed after a while, so that the test fails instead of waiting.
    void answerDialogs(std::vector<DialogStep> answers) {
        // Replaces any answers still pending instead of adding to them, then starts polling for
        // the first dialog.
        pending_ = std::move(answers);
        answerNext(nullptr);
    }

    // Chooses a Data item by the keyboard: Alt+D opens the menu, the arrow keys go to the item.
    void chooseByKeyboard(int downs) {
        QApplication::setActiveWindow(&view);
        // The focus is put on a control inside the view, so that the key clicks start from the
        // main window and not from a dialog closed before.
        view.widget(controls::COUNTER1)->setFocus();
        QTest::keyClick(&view, Qt::Key_D, Qt::AltModifier);
        // Lets the popup open before it is looked up as the active popup.
        QCoreApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_EQ(popup, menu("MData")) << "Alt+D opens the Data menu";
        // downs counts Down presses from the first item: 0 chooses "Export Units to CSV...", 2
        // chooses "Import Units from CSV...".
        for (int k = 0; k < downs; ++k)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    TempFolder folder;
    const Bytes units = namedUnits(5);
    WindowReporter reporter;
    Program program{reporter, reporter, ProgramSettings{}};
    MainWindow view{program.window, program.dispatcher};
    // Filled in the order the dialogs are answered, one title for each.
    std::vector<QString> titles; // of the dialogs answered
    // Set when the three-second guard had to reject a dialog its answer left open.
    bool leftOpen = false;

    // Each answer given to answerDialogs must have been used by a dialog before the test ends.
    void TearDown() override {
        EXPECT_TRUE(pending_.empty()) << pending_.size() << " dialogs to answer were never shown";
    }

  private:
    // answered is the dialog answered last, so one that is still closing is not answered twice;
    // until a new visible modal dialog appears, the check runs again every 10 ms.
    void answerNext(QWidget* answered) {
        // The timer dies with the test: a dialog left unanswered must not be waited for by the
        // next test, nor answered from a test that has ended.
        QTimer::singleShot(10, &timers_, [this, answered] {
            if (pending_.empty())
                return;
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // No new dialog yet: poll again instead of answering the wrong window.
            if (!dialog || dialog == answered || !dialog->isVisible())
                return answerNext(answered);
            QApplication::setActiveWindow(dialog);
            titles.push_back(dialog->windowTitle());
            // The answer is taken off the queue, and the next poll is scheduled before it runs,
            // because the answer may close this dialog and lead to the next modal dialog, whose
            // own event loop then runs that poll.
            const DialogStep answer = pending_.front();
            pending_.erase(pending_.begin());
            // Parented to the dialog, the guard timer dies with the dialog when the answer closes
            // it in time.
            QTimer::singleShot(3000, dialog, [this, dialog] {
                leftOpen = true;
                dialog->reject();
            });
            answerNext(dialog);
            answer(*dialog);
        });
    }

    std::vector<DialogStep> pending_;
    QObject timers_;
};

// Types a file's name into Qt's file dialog and presses Enter, as a user does.
DialogStep typeFileName(const QString& name) {
    return [name](QDialog& dialog) {
        // The name box of Qt's widget-based file dialog; when it is missing, the assert ends only
        // this answer, and the test then fails on what was not written.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setFocus();
        // Selecting all first makes the typed name replace the one the dialog suggests.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

DialogStep pressKeys(std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
    // Each key goes to the widget that has the focus at that moment, so a key that moves the focus
    // changes where the next one goes.
    return [keys](QDialog&) {
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
}

// An absolute name puts the file in the test's folder whatever folder the dialog starts in.
QString absolute(const char* file) {
    return QString::fromStdString(std::filesystem::absolute(file).string());
}

TEST_F(DataMenuView, DataFollowsFileWithTheItems) {
    // Two menus on the bar with Data second; separators are listed as "-".
    const QList<QAction*> bar = view.menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[1]->text(), "&Data");
    QStringList items;
    for (QAction* action : menu("MData")->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"Export Units to CSV...", "Export Purchase Lists to CSV...",
                                  "Import Units from CSV...", "Import Purchase Lists from CSV...",
                                  "-", "Make Mod of My Changes...", "Apply Mod...", "-",
                                  "Check Game Files", "Compare with Originals"}));
}

TEST_F(DataMenuView, ExportByAltDAndTheSaveDialog) {
    // Kept to see that showing the export's status moves no control.
    const QRect client = view.clientArea()->geometry();
    answerDialogs({typeFileName(absolute("out.csv"))});
    chooseByKeyboard(0);
    EXPECT_EQ(titles, std::vector<QString>{"Export Units to CSV"});
    EXPECT_FALSE(leftOpen);
    ASSERT_TRUE(std::filesystem::exists("out.csv"));
    const Bytes csv = readFile("out.csv");
    EXPECT_NE(std::string(csv.begin(), csv.end()).find(",U2,"), std::string::npos);
    // The count comes from namedUnits(5).
    EXPECT_EQ(view.statusShown(), "Exported 5 units to out.csv");
    EXPECT_EQ(view.clientArea()->geometry(), client) << "no control moved";
}

// The preview is read and copied by the keyboard; Escape cancels, then Tab and Space on
// "Import" write.
TEST_F(DataMenuView, ThePreviewIsReachedByTheKeyboardAndOnlyImportWrites) {
    answerDialogs({typeFileName(absolute("units.csv"))});
    // Exports first to get a CSV in the program's own format, then renames the unit U2 to Tiger in
    // a copy of it.
    dataItem("Export Units to CSV...")->trigger();
    QCoreApplication::processEvents();
    const Bytes exported = readFile("units.csv");
    std::string csv(exported.begin(), exported.end());
    csv.replace(csv.find(",U2,"), 4, ",Tiger,");
    writeFile("edited.csv", Bytes(csv.begin(), csv.end()));

    QString copied;
    bool textHadFocus = false;
    // Runs inside the preview's own event loop, so the captured values are set before
    // chooseByKeyboard returns.
    const DialogStep copyThenEscape = [&](QDialog& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("reportText"));
        textHadFocus = QApplication::focusWidget() == text;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    // Two answers: the open dialog, then the preview.
    answerDialogs({typeFileName(absolute("edited.csv")), copyThenEscape});
    chooseByKeyboard(2);
    EXPECT_TRUE(textHadFocus) << "the report's text has the focus first";
    EXPECT_TRUE(copied.contains("Tiger")) << copied.toStdString();
    // Cancel leaves the units file as it was.
    EXPECT_EQ(readFile("units.eqp"), units) << "Escape is Cancel";
    EXPECT_EQ(view.statusShown(), "Import Units from CSV cancelled: nothing was written");

    QString focusedCaption;
    // One Tab from the report's text, which has the focus first, reaches the Import button; Space
    // presses it.
    const DialogStep tabToImport = [&](QDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            focusedCaption = button->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };
    answerDialogs({typeFileName(absolute("edited.csv")), tabToImport});
    dataItem("Import Units from CSV...")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedCaption, "Import");
    EXPECT_FALSE(leftOpen);
    EXPECT_NE(readFile("units.eqp"), units);
    // The import writes the file and keeps the file as it was in the .orig copy.
    EXPECT_EQ(readFile("units.eqp.orig"), units);
    EXPECT_TRUE(view.statusShown().startsWith("Imported edited.csv: 1 change"))
        << view.statusShown().toStdString();
}

TEST_F(DataMenuView, EnterOnThePreviewIsCancel) {
    std::string csv = data::unitsAsCsv(data::readUnitRecords(units, "the units"));
    csv.replace(csv.find(",U2,"), 4, ",Tiger,");
    writeFile("edited.csv", Bytes(csv.begin(), csv.end()));
    // Return on the preview is expected to cancel rather than import.
    answerDialogs({typeFileName(absolute("edited.csv")), pressKeys({{Qt::Key_Return, {}}})});
    dataItem("Import Units from CSV...")->trigger();
    QCoreApplication::processEvents();
    // Both the open dialog and the preview were shown and answered.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(readFile("units.eqp"), units);
    // No copy of the original is made when nothing is written.
    EXPECT_FALSE(std::filesystem::exists("units.eqp.orig"));
}

TEST_F(DataMenuView, TheCheckShowsOnlyCloseAndEscapeClosesIt) {
    bool onlyClose = false;
    const DialogStep look = [&](QDialog& dialog) {
        auto* report = dynamic_cast<ReportWindow*>(&dialog);
        // The check's report has no accept button, only one captioned Close.
        onlyClose = report && !report->acceptButton() && report->closeButton()->text() == "Close";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    answerDialogs({look});
    dataItem("Check Game Files")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(onlyClose);
    EXPECT_FALSE(leftOpen);
    ASSERT_EQ(titles.size(), 1u);
    // The status line names the item, then the report's title.
    EXPECT_EQ(view.statusShown(), "Check Game Files: " + titles[0]);
}

} // namespace
} // namespace kavrell::test
