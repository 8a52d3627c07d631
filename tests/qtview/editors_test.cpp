// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace kavrell::test {
namespace {

class EditorsViewTest : public ViewTest {
  protected:
    EditorsViewTest() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
    QListWidget* list(std::string_view name) { return widget<QListWidget>(name); }
};

TEST_F(EditorsViewTest, PickingAUnitInTheUnitListShowsIt) {
    clickOn("openfile");
    clickOn(controls::listEquipmentUnitsButton);
    ASSERT_TRUE(widget("LISTU")->isVisible());
    ASSERT_EQ(list("ULISTER")->count(), 399);
    clickRow("ULISTER", 41);
    EXPECT_EQ(widget<QLineEdit>("COUNTER1")->text(), "42");
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), "U42");
    clickRow("ULISTER", 41);
    EXPECT_EQ(text("COUNTER1"), "42");
    key(Qt::Key_Down);
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), "U43") << "an arrow key is a click";
}

TEST_F(EditorsViewTest, TheFullEditorRoundTripByClicks) {
    clickOn(controls::fullEditorButton);
    ASSERT_TRUE(widget(controls::fullEditorPanel)->isVisible());
    clickOn(controls::readFilesButton);
    ASSERT_EQ(list("UNITlist")->count(), 399);
    clickOn("Upan", 4); // Germany
    clickOn("Uopc", 1); // Tank: list 50
    EXPECT_TRUE(widget<QRadioButton>("Upan", 4)->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("Upan", 0)->isChecked());
    EXPECT_TRUE(widget<QRadioButton>("Uopc", 0)->isChecked() == false);
    ASSERT_EQ(list("UNITkavr")->count(), 2);
    EXPECT_EQ(list("UNITkavr")->item(0)->text(), "U50");
    clickRow("UNITkavr", 0);
    EXPECT_EQ(list("UNITkavr")->count(), 1);
    EXPECT_EQ(widget<QLabel>("ESLOTS")->text(), "1");
    clickRow("UNITlist", 6);
    EXPECT_EQ(list("UNITkavr")->item(1)->text(), "U7");
    EXPECT_EQ(widget<QLabel>("ESLOTS")->text(), "0");
    clickOn(controls::saveChangesButton);
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 3 * 49 + 1), unitSlot(1050));
    EXPECT_EQ(tableSlot(game, 3 * 49 + 2), unitSlot(7));
    clickOn(controls::quitFullEditorButton);
    EXPECT_FALSE(widget(controls::fullEditorPanel)->isVisible());
    EXPECT_FALSE(failed());
}

// After a write the list is filled again from the file; the keyboard's mark stays on the entry
// written, without selecting it, so that Down writes the slot below.
TEST_F(EditorsViewTest, TheFastEditorWritesTheClickedSlotAndDownTheSlotBelow) {
    clickOn(controls::openAllButton);
    ASSERT_TRUE(widget("GMULIST")->isVisible());
    ASSERT_EQ(list("GMLIST")->count(), 619);
    program.window.setText({"COUNTER1"}, "300");
    clickRow("GMLIST", 9);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 10), unitSlot(300));
    EXPECT_EQ(list("GMLIST")->item(9)->text(), "U300");
    EXPECT_EQ(list("GMLIST")->currentRow(), 9);
    EXPECT_TRUE(list("GMLIST")->selectedItems().isEmpty()) << "the handler left no selection";
    EXPECT_EQ(QApplication::focusWidget(), list("GMLIST"));
    key(Qt::Key_Down);
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 11), unitSlot(300)) << "Down wrote slot 11";
    EXPECT_EQ(tableSlot(game, 1), unitSlot(1)) << "and not slot 1";
    EXPECT_EQ(list("GMLIST")->currentRow(), 10);
    EXPECT_FALSE(failed());
}

TEST_F(EditorsViewTest, AWriteInTheMiddleOfTheGameListKeepsItsScrollPosition) {
    clickOn(controls::openAllButton);
    program.window.setText({"COUNTER1"}, "300");
    auto* box = list("GMLIST");
    box->scrollToItem(box->item(310), QAbstractItemView::PositionAtCenter);
    const int scrolled = box->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(box->item(310)).center());
    settle();
    EXPECT_EQ(tableSlot(readFile("game.exe"), 311), unitSlot(300));
    EXPECT_EQ(box->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(box->currentRow(), 310);
}

// Removing a unit fills "Available Units" again; Down then removes the unit below, not the first.
TEST_F(EditorsViewTest, DownAfterARemoveActsOnTheUnitBelow) {
    writeFile("game.exe", gameWithLists({{10, 11, 12, 13, 14}}));
    clickOn(controls::fullEditorButton);
    clickOn(controls::readFilesButton);
    ASSERT_EQ(list("UNITkavr")->count(), 5);
    clickRow("UNITkavr", 1);
    key(Qt::Key_Down);
    EXPECT_EQ(program.window.items({"UNITkavr"}), (std::vector<std::string>{"U10", "U12", "U14"}));
    EXPECT_EQ(text("ESLOTS"), "2");
}

TEST_F(EditorsViewTest, ThePanelCoversTheUnitEditorButNotTheNotes) {
    clickOn(controls::fullEditorButton);
    const QRect underPanel = widget("USTATS")->geometry().united(widget("nextun")->geometry());
    const QImage seen = view.clientArea()->grab(underPanel).toImage();
    const QImage panel =
        widget(controls::fullEditorPanel)
            ->grab(underPanel.translated(-widget(controls::fullEditorPanel)->pos()))
            .toImage();
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32),
              panel.convertToFormat(QImage::Format_RGB32))
        << "nothing of the unit editor shows through the panel";
    const QPoint overNextUnit = widget("nextun")->mapTo(view.clientArea(), QPoint(5, 5));
    const QPoint overNotes = widget("UNOTES")->mapTo(view.clientArea(), QPoint(5, 5));
    QWidget* atNextUnit = view.clientArea()->childAt(overNextUnit);
    QWidget* atNotes = view.clientArea()->childAt(overNotes);
    EXPECT_TRUE(widget(controls::fullEditorPanel)->isAncestorOf(atNextUnit) ||
                atNextUnit == widget(controls::fullEditorPanel));
    ASSERT_NE(atNotes, nullptr);
    EXPECT_TRUE(atNotes == widget("UNOTES") || widget("UNOTES")->isAncestorOf(atNotes))
        << atNotes->objectName().toStdString() << " " << atNotes->metaObject()->className();
}

} // namespace
} // namespace kavrell::test
