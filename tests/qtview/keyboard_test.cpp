// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot.h"
#include "view_fixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace kavrell::test {
namespace {

// Under X11 a text box takes Ctrl+E for itself (the end of the line): it accepts the
// shortcut override, and a shortcut of the window never sees the key. The offscreen platform
// binds no such key, so this stands in for the X11 binding on every text box.
class X11LineEditBinding : public QObject {
  protected:
    // Only a ShortcutOverride for Ctrl alone plus E is taken; the exact comparison of modifiers
    // lets Ctrl+Shift+E and every other key pass through.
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

// Every test starts from 1200 named units and a game whose tables are full.
class KeyboardTest : public ViewTest {
  protected:
    KeyboardTest() {
        writeFile("units.eqp", namedUnits(1200));
        writeFile("game.exe", gameWithLists(fullTableLists()));
    }

    // The game list needs both files open, so Open all must come first.
    void openAllAndListGame() {
        clickOn(controls::openAllButton);
        clickOn(controls::listUnitsInGameButton);
    }
    // Reaches the panel with option 4 of Upan and option 1 of Uopc chosen; the arrow-key tests
    // below expect UNITkavr to hold two units in this state.
    void showGermanTanksInThePanel() {
        clickOn(controls::fullEditorButton);
        clickOn(controls::readFilesButton);
        clickOn("Upan", 4);
        clickOn("Uopc", 1);
    }
    void enterSeparatorMode() {
        clickOn(controls::openAllButton);
        clickOn(controls::separateButton);
    }

    // A picture of every control's value and the folder's files, compared before and after a run
    // of keys.
    [[nodiscard]] Snapshot snapshot() const { return snapshotOf(program.window, folder.path()); }
    [[nodiscard]] std::string focusName() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : "none";
    }

    // One filter object shared by every text box that a test installs it on; it lives as long as
    // the fixture.
    X11LineEditBinding x11Binding;
};

struct EndCase {
    const char* state;
    const char* control;
    // -1 for a control that is not one of an indexed group.
    int index;
};

// Lets gtest name a case in its output, for example "WART(3) in start" or "UNAME in start".
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.control << (c.index >= 0 ? "(" + std::to_string(c.index) + ")" : "") << " in "
         << c.state;
}

class CtrlEFromAnyControl : public KeyboardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CtrlEFromAnyControl, EndsTheProgramWithStatusZero) {
    const EndCase c = GetParam();
    const std::map<std::string, std::function<void()>> states{
        {"start", [] {}},
        {"game list", [this] { openAllAndListGame(); }},
        {"panel", [this] { showGermanTanksInThePanel(); }},
    };
    // at() fails the test at once if a case names a state that is not in the map.
    states.at(c.state)();
    // Installed after the state is reached, so it also covers text boxes that only exist once the
    // panel or list is shown; the test still expects status 0 although the window's shortcut never
    // sees Ctrl+E from a text box.
    for (QLineEdit* box : view.findChildren<QLineEdit*>())
        box->installEventFilter(&x11Binding);
    widget(c.control, c.index)->setFocus();
    // Asserted so that the key surely goes to the control the case names.
    ASSERT_EQ(QApplication::focusWidget(), widget(c.control, c.index));
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exitStatus, 0) << "focus in " << c.control;
    // Ending must leave no channel open.
    EXPECT_EQ(program.channels.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, CtrlEFromAnyControl,
    ::testing::Values(EndCase{"start", "UNAME", -1}, EndCase{"start", "WART", 3},
                      EndCase{"start", "openfile", -1}, EndCase{"start", "MAXCHK", -1},
                      EndCase{"game list", "GMLIST", -1}, EndCase{"game list", "KAVREXE", -1},
                      EndCase{"panel", "Upan", 4}, EndCase{"panel", "UNITkavr", -1}));

TEST_F(KeyboardTest, AtStartTheFocusIsInATextBoxAndCtrlEEndsFromThere) {
    for (QLineEdit* box : view.findChildren<QLineEdit*>())
        box->installEventFilter(&x11Binding);
    // At start the focus must already be in a text box, where the filter swallows the shortcut.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exitStatus, 0);
}

// Tab and Shift+Tab twice around the whole chain, in each main state: the focus moves, and
// nothing else changes, on screen or on disk.
TEST_F(KeyboardTest, MovingTheFocusAroundRunsNoHandler) {
    const std::vector<std::pair<const char*, std::function<void()>>> states{
        {"start", [] {}},
        {"game list", [this] { openAllAndListGame(); }},
        {"panel", [this] { showGermanTanksInThePanel(); }},
        {"separator mode", [this] { enterSeparatorMode(); }},
    };
    for (const auto& [name, reach] : states) {
        reach();
        ASSERT_FALSE(failed()) << name;
        const Snapshot before = snapshot();
        // The count of all child widgets is at least the number of tab stops, so 2 × stops presses
        // go round the chain at least twice.
        const int stops = static_cast<int>(view.findChildren<QWidget*>().size());
        // Forward first, then backward with Shift.
        for (Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier})
            for (int step = 0; step < 2 * stops; ++step)
                key(Qt::Key_Tab, direction);
        const Snapshot after = snapshot();
        // firstDifference names the first control or file that differs, so a failure points at
        // what changed.
        EXPECT_TRUE(before == after)
            << name << ": " << firstDifference(before, after, program.window) << " changed";
    }
    EXPECT_FALSE(failed());
}

TEST_F(KeyboardTest, TabIntoTheGameListWritesNoSlot) {
    openAllAndListGame();
    const Bytes game = readFile("game.exe");
    widget(controls::listUnitsInGameButton)->setFocus();
    // Tabs forward from the listing button until GMLIST has the focus.
    while (QApplication::focusWidget() != widget("GMLIST"))
        key(Qt::Key_Tab);
    EXPECT_EQ(readFile("game.exe"), game);
    // Getting the focus by Tab must not select a row either.
    EXPECT_EQ(program.window.selectedIndex({"GMLIST"}), -1);
}

TEST_F(KeyboardTest, AnArrowKeyInAListRunsItsHandlerOnce) {
    showGermanTanksInThePanel();
    ASSERT_EQ(program.window.itemCount({"UNITkavr"}), 2);
    widget("UNITkavr")->setFocus();
    // From two units one Down leaves one; two handler runs would leave none, and ESLOTS would not
    // read "1".
    key(Qt::Key_Down);
    EXPECT_EQ(program.window.itemCount({"UNITkavr"}), 1) << "one unit removed, not two";
    EXPECT_EQ(text("ESLOTS"), "1");
    EXPECT_EQ(program.window.items({"UNITkavr"})[0], "U1050");
}

TEST_F(KeyboardTest, AnArrowKeyInAnOptionGroupIsOneClick) {
    showGermanTanksInThePanel();
    widget("Upan", 4)->setFocus();
    // Down moves the option from 4 to 5 as one click, and the refresh then lists U62 and U1062.
    key(Qt::Key_Down);
    EXPECT_TRUE(widget<QRadioButton>("Upan", 5)->isChecked());
    EXPECT_EQ(program.window.selectedMember(controls::Upan), 5);
    const std::vector<std::string> belgianTanks{"U62", "U1062"};
    EXPECT_EQ(program.window.items({"UNITkavr"}), belgianTanks) << "Refresh ran for list 62";
}

TEST_F(KeyboardTest, ABoxSetByAHandlerShowsTheStartOfItsText) {
    // Unit 1 has a name longer than the box shows; opening the file puts it in UNAME.
    writeFile("units.eqp", equipmentFile(2, {unitRecord("Zero"), unitRecord("Rusk Rangers M2")}));
    clickOn("openfile");
    auto* name = widget<QLineEdit>("UNAME");
    ASSERT_EQ(name->text(), "Rusk Rangers M2");
    EXPECT_EQ(name->cursorPosition(), 0) << "the box is scrolled to where its cursor is";
}

} // namespace
} // namespace kavrell::test
