// SPDX-License-Identifier: GPL-3.0-or-later
// How the Qt window draws the panel over the unit editor; the editing jobs themselves are in
// the window's contract (view_contract/editors_test.cpp).
#include "view_fixture.h"

namespace kavrell::test {
namespace {

// Every test here starts from 400 named units and a game whose tables are full, both written into
// the temporary folder.
class EditorsViewTest : public ViewTest {
  protected:
    EditorsViewTest() {
        writeFile("units.eqp", namedUnits(400));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }
};

TEST_F(EditorsViewTest, ThePanelCoversTheUnitEditorButNotTheNotes) {
    clickOn(controls::fullEditorButton);
    // The region under the panel is the union of the two editor controls' rectangles, in
    // client-area coordinates.
    const QRect underPanel = widget("USTATS")->geometry().united(widget("nextun")->geometry());
    // What the client area actually draws there, with every child on top of one another.
    const QImage seen = view.clientArea()->grab(underPanel).toImage();
    // The same rectangle as the panel alone draws it, moved into the panel's own coordinates by
    // subtracting its position.
    const QImage panel =
        widget(controls::fullEditorPanel)
            ->grab(underPanel.translated(-widget(controls::fullEditorPanel)->pos()))
            .toImage();
    // Both images are converted to RGB32 so that a difference in format or alpha alone cannot fail
    // the comparison.
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32),
              panel.convertToFormat(QImage::Format_RGB32))
        << "nothing of the unit editor shows through the panel";
    // A point 5 pixels inside each control; childAt gives the topmost widget there, so it tells
    // what the user would click.
    const QPoint overNextUnit = widget("nextun")->mapTo(view.clientArea(), QPoint(5, 5));
    const QPoint overNotes = widget("UNOTES")->mapTo(view.clientArea(), QPoint(5, 5));
    QWidget* atNextUnit = view.clientArea()->childAt(overNextUnit);
    QWidget* atNotes = view.clientArea()->childAt(overNotes);
    EXPECT_TRUE(widget(controls::fullEditorPanel)->isAncestorOf(atNextUnit) ||
                atNextUnit == widget(controls::fullEditorPanel));
    // Asserted first because the message below dereferences it.
    ASSERT_NE(atNotes, nullptr);
    EXPECT_TRUE(atNotes == widget("UNOTES") || widget("UNOTES")->isAncestorOf(atNotes))
        << atNotes->objectName().toStdString() << " " << atNotes->metaObject()->className();
}

} // namespace
} // namespace kavrell::test
