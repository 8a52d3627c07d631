// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"

#include <QCheckBox>
#include <QGroupBox>

namespace kavrell::test {
namespace {

class WindowTest : public ViewTest {};

TEST_F(WindowTest, StartsWithEveryControlInItsStartState) {
    EXPECT_EQ(view.windowTitle(), "Velkari's Kavrell I Editor");
    for (ControlId usable : {controls::openfile, controls::fullEditorButton, controls::Openkavr,
                             controls::openAllButton, controls::toggleButton})
        EXPECT_TRUE(widget(usable)->isEnabled() && widget(usable)->isVisible()) << usable;
    for (ControlId disabled :
         {controls::Readfile, controls::SAVEUN, controls::CREATEUN, controls::Closefile,
          controls::nextun, controls::prevun, controls::REPUN, controls::listEquipmentUnitsButton,
          controls::listUnitsInGameButton})
        EXPECT_FALSE(widget(disabled)->isEnabled()) << disabled;
    for (ControlId hidden : {controls::LISTU, controls::GMULIST, controls::fullEditorPanel})
        EXPECT_FALSE(widget(hidden)->isVisible()) << hidden;
    EXPECT_EQ(widget<QLineEdit>("COUNTER1")->text(), "1");
    EXPECT_TRUE(widget<QLineEdit>("filepath")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(widget<QLineEdit>("KAVREXE")->alignment() & Qt::AlignRight);
    EXPECT_EQ(widget<QLineEdit>("UNAME")->maxLength(), 20);
    EXPECT_TRUE(widget<QLineEdit>("WART", 14)->isReadOnly());
    EXPECT_TRUE(widget<QCheckBox>("MAXCHK")->isChecked());
    EXPECT_EQ(widget<QListWidget>("UNOTES")->count(), 29);
    EXPECT_EQ(widget<QGroupBox>("USTATS")->title(), "Unit Statistics");
}

TEST_F(WindowTest, AClickOnOpenFileShowsTheUnitInTheBoxes) {
    writeFile("units.eqp",
              equipmentFile(3, {unitRecord("Zero"), unitRecord("Lancer", {{field::kCost, 25}}),
                                unitRecord("Two")}));
    widget<QLineEdit>("filepath")->setText("units.eqp");
    program.window.setText({"filepath"}, "units.eqp");
    clickOn("openfile");
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), "Lancer");
    EXPECT_EQ(widget<QLineEdit>("WART", 0)->text(), "300");
    EXPECT_FALSE(widget("openfile")->isEnabled());
    clickOn("nextun");
    EXPECT_EQ(widget<QLineEdit>("COUNTER1")->text(), "2");
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), "Two");
}

TEST_F(WindowTest, TypingGoesIntoTheFocusedBoxAndReachesTheModel) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(focused) != nullptr)
        << "at start a text box has the focus";
    widget("COUNTER1")->setFocus();
    key(Qt::Key_End);
    typeText("7");
    EXPECT_EQ(text("COUNTER1"), "17");
}

TEST_F(WindowTest, TickingACheckBoxOnlyChangesItsValue) {
    clickOn("FRSTS");
    EXPECT_EQ(program.window.value({"FRSTS"}), 1);
    EXPECT_FALSE(failed());
}

TEST_F(WindowTest, CtrlEEndsTheProgramWithStatusZero) {
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(WindowTest, TheCloseBoxEndsTheProgramLikeEnd) {
    program.channels.open(5, "game.exe");
    view.close();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(WindowTest, AFailureIsReportedAndTheUserCorrectsTheBoxAndGoesOn) {
    writeFile("units.eqp", namedUnits(5));
    auto* counter = widget<QLineEdit>("COUNTER1");
    counter->setFocus();
    counter->selectAll();
    typeText("abc");
    clickOn("openfile");
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("\"abc\""), std::string::npos);
    EXPECT_EQ(exitStatus, -1);
    EXPECT_TRUE(widget("openfile")->isEnabled()) << "the file is closed again";
    EXPECT_FALSE(widget("SAVEUN")->isEnabled());
    EXPECT_EQ(counter->text(), "abc") << "what the user typed stays";
    counter->setFocus();
    counter->selectAll();
    typeText("3");
    clickOn("openfile");
    EXPECT_EQ(reporter.failures.size(), 1u);
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), "U3");
    EXPECT_FALSE(widget("openfile")->isEnabled());
}

} // namespace
} // namespace kavrell::test
