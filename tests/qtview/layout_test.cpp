// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace kavrell::test {
namespace {

// Adds a helper that records the focus chain the Tab key walks.
class LayoutTest : public ViewTest {
  protected:
    // The names of the controls that the Tab key visits from `start`, `count` of them.
    std::vector<std::string> tabChain(std::string_view start, int count, bool backward = false) {
        // Settled so the focus change is processed before the first key arrives.
        widget(start)->setFocus();
        settle();
        std::vector<std::string> visited;
        for (int step = 0; step < count; ++step) {
            key(backward ? Qt::Key_Backtab : Qt::Key_Tab,
                backward ? Qt::ShiftModifier : Qt::NoModifier);
            // Indexed controls are named with their index, as in "WART(0)" in the expected chains
            // below.
            visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return visited;
    }
};

TEST_F(LayoutTest, EveryControlSitsInItsContainerAtItsPlace) {
    // Each control of the window's table must be drawn under its container at its table place.
    for (const Control& control : program.window.controls()) {
        const ControlRow& row = *control.row;
        const QWidget* drawn = widget(row.name, row.index);
        SCOPED_TRACE(drawn->objectName().toStdString());
        // An empty container name means the control sits directly in the client area.
        const QWidget* parent = row.container.empty() ? view.clientArea() : widget(row.container);
        EXPECT_EQ(drawn->parentWidget(), parent);
        // Each table coordinate is divided by 15 with integer division, so a left of 1500 gives x
        // 100 and a width of 1010 gives 67.
        EXPECT_EQ(drawn->geometry(), QRect(row.place.left / 15, row.place.top / 15,
                                           row.place.width / 15, row.place.height / 15));
    }
    // The client area is 708 × 442 pixels and its top left lies at global (34, 58).
    EXPECT_EQ(view.clientArea()->size(), QSize(708, 442));
    EXPECT_EQ(view.clientArea()->mapToGlobal(QPoint(0, 0)), QPoint(34, 58));
}

TEST_F(LayoutTest, TheTabKeyFollowsTheTabIndicesSkippingWhatCannotTakeTheFocus) {
    // From UNAME three Tabs reach openfile, COUNTER1 and MAXCHK; three Shift+Tabs from MAXCHK walk
    // the same stops in reverse.
    EXPECT_EQ(tabChain("UNAME", 3), (std::vector<std::string>{"openfile", "COUNTER1", "MAXCHK"}));
    EXPECT_EQ(tabChain("MAXCHK", 3, true),
              (std::vector<std::string>{"COUNTER1", "openfile", "UNAME"}));
    EXPECT_EQ(tabChain("Command7", 3),
              (std::vector<std::string>{"Command5", "WART(0)", "WART(1)"}));
}

TEST_F(LayoutTest, InThePanelTheTabKeyVisitsOnlyTheSelectedOption) {
    // Clicking Command8 shows the panel; of each option group only member 0, the one selected, is
    // a stop in the chain.
    clickOn("Command8");
    EXPECT_EQ(tabChain("Command9", 6),
              (std::vector<std::string>{"Command10", "UNITlist", "UNITkavr", "Upan(0)", "Uopc(0)",
                                        "filepath"}));
}

TEST_F(LayoutTest, StackingFollowsTheTableWithinEachContainer) {
    // True when `upper` comes later than `lower` among their parent's children, which Qt draws
    // later and so on top; both must share that parent.
    const auto above = [this](std::string_view upper, int ui, std::string_view lower, int li) {
        const QWidget* a = widget(upper, ui);
        const QWidget* b = widget(lower, li);
        const QObjectList& siblings = a->parentWidget()->children();
        return siblings.indexOf(a) > siblings.indexOf(b); // later children are drawn on top
    };
    // Each WART from 1 to 13 lies above the one before it.
    for (int k = 0; k < 13; ++k)
        EXPECT_TRUE(above("WART", k + 1, "WART", k)) << k;
    EXPECT_TRUE(above("Label14", -1, "Label13", -1));
    EXPECT_TRUE(above("WART", 14, "Label1", 14));
    EXPECT_TRUE(above("AMnr", -1, "IMnr", -1));
    EXPECT_TRUE(above("TARtyp", -1, "TRop", -1));
    EXPECT_TRUE(above("GMULIST", -1, "LISTU", -1));
    EXPECT_TRUE(above("Frame6", -1, "USTATS", -1));
    EXPECT_TRUE(above("Frame6", -1, "Frame5", -1));
}

TEST_F(LayoutTest, WithBothListsShownTheGamesUnitListCoversTheUnitList) {
    // Command5 shows the game's unit list; LISTU is then forced visible too, so both lists are up
    // at once.
    clickOn("Command5");
    program.window.setVisible({"LISTU"}, true);
    view.redraw();
    // childAt at the centre of GMULIST must give GMULIST or one of its children, never LISTU.
    const QPoint middle = widget("GMULIST")->geometry().center();
    QWidget* seen = view.clientArea()->childAt(middle);
    EXPECT_TRUE(seen == widget("GMULIST") || widget("GMULIST")->isAncestorOf(seen));
}

TEST_F(LayoutTest, EveryCaptionFitsItsControl) {
    for (const Control& control : program.window.controls()) {
        const ControlRow& row = *control.row;
        QWidget* drawn = widget(row.name, row.index);
        const QFontMetrics metrics(drawn->font());
        // The room starts as the control's width and loses what the frame or box takes, in pixels.
        int room = drawn->width();
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(drawn)) {
            // The ampersand only marks a mnemonic and is not drawn, so it is left out of the
            // measured width.
            caption = button->text().remove('&');
            // Push buttons lose 8 pixels; check boxes and option buttons lose 20.
            room -= qobject_cast<QPushButton*>(drawn) ? 8 : 20; // bevel, or box and gap
        } else if (auto* label = qobject_cast<QLabel*>(drawn)) {
            caption = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(drawn)) {
            caption = frame->title();
            // A group box loses 16 pixels around its title.
            room -= 16;
        }
        // Controls of other kinds, and empty captions, are not measured.
        if (!caption.isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(caption), room)
                << drawn->objectName().toStdString();
        }
    }
    const QListWidget* notes = widget<QListWidget>("UNOTES");
    // Each note must also fit the notes list's viewport, less 4 pixels.
    for (int row = 0; row < notes->count(); ++row)
        EXPECT_LE(QFontMetrics(notes->font()).horizontalAdvance(notes->item(row)->text()),
                  notes->viewport()->width() - 4);
}

TEST_F(LayoutTest, TheMenuHoldsEndWithCtrlE) {
    const QList<QAction*> menus = view.menuBar()->actions();
    // Exactly two menus, and File holds only End.
    ASSERT_EQ(menus.size(), 2) << "File, then Data";
    EXPECT_EQ(menus[0]->text(), "File");
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "&End");
    // The shortcut of End is Ctrl+E.
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
}

TEST_F(LayoutTest, TheIconHas32And16PixelImages) {
    // The window icon must offer images of both sizes.
    const QList<QSize> sizes = view.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

} // namespace
} // namespace kavrell::test
