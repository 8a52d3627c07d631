// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"

#include <QLabel>
#include <QRadioButton>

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
    clickOn("Command1");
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
    clickOn("Command8");
    ASSERT_TRUE(widget("Frame6")->isVisible());
    clickOn("Command10");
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
    clickOn("Command11");
    const Bytes game = readFile("game.exe");
    EXPECT_EQ(tableSlot(game, 3 * 49 + 1), unitSlot(1050));
    EXPECT_EQ(tableSlot(game, 3 * 49 + 2), unitSlot(7));
    clickOn("Command9");
    EXPECT_FALSE(widget("Frame6")->isVisible());
    EXPECT_FALSE(failed());
}

TEST_F(EditorsViewTest, TheFastEditorWritesTheClickedSlotAndArrowKeysWriteToo) {
    clickOn("Command7");
    ASSERT_TRUE(widget("GMULIST")->isVisible());
    ASSERT_EQ(list("GMLIST")->count(), 619);
    program.window.setText({"COUNTER1"}, "300");
    clickRow("GMLIST", 5);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 6), unitSlot(300));
    EXPECT_EQ(list("GMLIST")->item(5)->text(), "U300");
    EXPECT_EQ(list("GMLIST")->currentRow(), -1);
    list("GMLIST")->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(tableSlot(readFile("game.exe"), 1), unitSlot(300)) << "the arrow moved to entry 0";
    EXPECT_FALSE(failed());
}

TEST_F(EditorsViewTest, ThePanelCoversTheUnitEditorButNotTheNotes) {
    clickOn("Command8");
    const QRect underPanel = widget("USTATS")->geometry().united(widget("nextun")->geometry());
    const QImage seen = view.clientArea()->grab(underPanel).toImage();
    const QImage panel =
        widget("Frame6")->grab(underPanel.translated(-widget("Frame6")->pos())).toImage();
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32),
              panel.convertToFormat(QImage::Format_RGB32))
        << "nothing of the unit editor shows through the panel";
    const QPoint overNextUnit = widget("nextun")->mapTo(view.clientArea(), QPoint(5, 5));
    const QPoint overNotes = widget("UNOTES")->mapTo(view.clientArea(), QPoint(5, 5));
    QWidget* atNextUnit = view.clientArea()->childAt(overNextUnit);
    QWidget* atNotes = view.clientArea()->childAt(overNotes);
    EXPECT_TRUE(widget("Frame6")->isAncestorOf(atNextUnit) || atNextUnit == widget("Frame6"));
    ASSERT_NE(atNotes, nullptr);
    EXPECT_TRUE(atNotes == widget("UNOTES") || widget("UNOTES")->isAncestorOf(atNotes))
        << atNotes->objectName().toStdString() << " " << atNotes->metaObject()->className();
}

} // namespace
} // namespace kavrell::test
