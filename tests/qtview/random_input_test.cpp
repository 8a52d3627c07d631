// SPDX-License-Identifier: GPL-3.0-or-later
// Random key presses and mouse clicks on the real window, from each main state of the editor.
// After every event: an event that is no click (Tab, typing, a click on a label, a frame, a
// text box, a check box, a scroll bar or the empty part of a list) changed nothing but the
// focused box's text or the check box's value, on screen or on disk; and no byte of the game
// executable outside the purchase table changed.
//
// KAVRELL_RANDOM_SEED and KAVRELL_RANDOM_EVENTS (events per state) make a longer run;
// scripts/random-input.sh runs one.

#include "program_test.h"
#include "qtview/main_window.h"
#include "snapshot.h"

#include "formats/purchase_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

namespace kavrell::test {
namespace {

constexpr long long kTableEnd = kTableOffset + 2LL * kSlotCount;

long long fromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoll(text) : fallback;
}

// What an event may change when it is no click.
struct Allowed {
    bool click = false; // a click: anything may change
    int control = -1;   // the position of the one control whose value may change
};

class RandomInput : public ::testing::Test {
  protected:
    void start() {
        view.reset();
        program = std::make_unique<Program>(reporter);
        program->window.setText({"filepath"}, "units.eqp");
        program->window.setText({"KAVREXE"}, "game.exe");
        writeFile("units.eqp", namedUnits(1200));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        gameAtStart = readFile("game.exe");
        reporter.failures.clear();
        view = std::make_unique<MainWindow>(program->window, program->dispatcher);
        view->show();
        QApplication::setActiveWindow(view.get());
        (void)QTest::qWaitForWindowExposed(view.get());
    }

    void clickButton(ControlId id) {
        QWidget* target = view->widget(id);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCoreApplication::processEvents();
    }

    void reach(const std::string& state) {
        start();
        if (state == "game list" || state == "separator mode") {
            clickButton(controls::openAllButton);
            clickButton(controls::listUnitsInGameButton);
        }
        if (state == "separator mode")
            clickButton(controls::separateButton);
        if (state == "panel") {
            clickButton(controls::fullEditorButton);
            clickButton(controls::readFilesButton);
            clickButton(controls::Upan(4));
            clickButton(controls::Uopc(1));
        }
        ASSERT_TRUE(reporter.failures.empty()) << state;
    }

    [[nodiscard]] int positionOf(QWidget* w) const {
        for (QWidget* at = w; at; at = at->parentWidget()) {
            for (int p = 0; p < static_cast<int>(program->window.controls().size()); ++p)
                if (view->widget(idAt(p)) == at)
                    return p;
        }
        return -1;
    }
    [[nodiscard]] ControlId idAt(int position) const {
        const ControlRow& row = *program->window.controls()[position].row;
        return {row.name, row.index};
    }

    Allowed pressKey(std::mt19937& random) {
        static const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Tab,    Qt::Key_Up,       Qt::Key_Down,
                                       Qt::Key_Left, Qt::Key_Right,  Qt::Key_Space,    Qt::Key_Home,
                                       Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_A,
                                       Qt::Key_K,    Qt::Key_1,      Qt::Key_7,        Qt::Key_0};
        const Qt::Key k = keys[random() % std::size(keys)];
        const bool shift = k == Qt::Key_Tab && random() % 2 == 0;
        QWidget* focused = QApplication::focusWidget();
        Allowed allowed = classifyKey(focused, k);
        lastEvent = (shift ? "Shift+" : "") + QKeySequence(k).toString().toStdString() + " to " +
                    (focused ? focused->objectName().toStdString() : "the window");
        QTest::keyClick(focused ? focused : view.get(), k,
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
        return allowed;
    }

    // The notes list runs no handler; the user only selects in it.
    [[nodiscard]] bool isNotesList(QWidget* w) const { return w == view->widget({"UNOTES"}); }

    Allowed classifyKey(QWidget* focused, Qt::Key k) const {
        if (k == Qt::Key_Tab || !focused)
            return {};
        if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QCheckBox*>(focused))
            return {false, positionOf(focused)};
        if (qobject_cast<QPushButton*>(focused))
            return {k == Qt::Key_Space};
        if (isNotesList(focused))
            return {false, positionOf(focused)};
        // A key in a list or an option group may move its selection: that is a click.
        return {true};
    }

    Allowed clickSomewhere(std::mt19937& random) {
        QWidget* client = view->clientArea();
        const QPoint at(static_cast<int>(random() % client->width()),
                        static_cast<int>(random() % client->height()));
        QWidget* target = client->childAt(at);
        if (!target)
            target = client;
        const Allowed allowed = classifyClick(target, target->mapFrom(client, at));
        lastEvent = std::string("a click on ") + target->metaObject()->className() + " " +
                    target->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(client, at));
        return allowed;
    }

    Allowed classifyClick(QWidget* target, QPoint at) const {
        if (qobject_cast<QPushButton*>(target) || qobject_cast<QRadioButton*>(target))
            return {true};
        if (auto* list = qobject_cast<QListWidget*>(target->parentWidget());
            list && target == list->viewport()) {
            if (isNotesList(list))
                return {false, positionOf(list)};
            return {list->itemAt(at) != nullptr};
        }
        if (qobject_cast<QLineEdit*>(target) || qobject_cast<QCheckBox*>(target))
            return {false, positionOf(target)};
        return {};
    }

    void checkGameOutsideTheTable(const std::string& where) {
        const Bytes game = readFile("game.exe");
        ASSERT_EQ(game.size(), gameAtStart.size()) << where;
        for (std::size_t at = 0; at < game.size(); ++at)
            if (at < static_cast<std::size_t>(kTableOffset) ||
                at >= static_cast<std::size_t>(kTableEnd)) {
                ASSERT_EQ(game[at], gameAtStart[at]) << where << ": byte " << at;
            }
    }

    TempFolder folder;
    RecordingReporter reporter;
    std::unique_ptr<Program> program;
    std::unique_ptr<MainWindow> view;
    Bytes gameAtStart;
    std::string lastEvent;
};

TEST_F(RandomInput, NoEventThatIsNoClickChangesAnythingAndTheGameKeepsItsOtherBytes) {
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("KAVRELL_RANDOM_SEED", 2026));
    const long long events = fromEnvironment("KAVRELL_RANDOM_EVENTS", 150);
    std::mt19937 random(seed);
    for (const std::string state : {"start", "game list", "panel", "separator mode"}) {
        reach(state);
        for (long long n = 0; n < events; ++n) {
            const Snapshot before = snapshotOf(program->window, folder.path());
            const Allowed allowed = random() % 3 == 0 ? clickSomewhere(random) : pressKey(random);
            QCoreApplication::processEvents();
            const std::string where = state + ", event " + std::to_string(n) + " (" + lastEvent +
                                      "), seed " + std::to_string(seed);
            checkGameOutsideTheTable(where);
            if (allowed.click)
                continue;
            Snapshot after = snapshotOf(program->window, folder.path());
            if (allowed.control >= 0)
                after.controls[allowed.control] = before.controls[allowed.control];
            ASSERT_TRUE(before == after)
                << where << ": " << firstDifference(before, after, program->window)
                << " changed without a click";
        }
    }
}

} // namespace
} // namespace kavrell::test
