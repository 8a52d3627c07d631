// SPDX-License-Identifier: GPL-3.0-or-later
// Random key presses and mouse clicks on the real Windows window, from each main state of the
// editor, as the Qt window's random input test does. After every event: an event that is no
// click (Tab, typing, a click on a label, a frame, a text box, a check box, a scroll bar or the
// empty part of a list) changed nothing but the focused box's text or the check box's value,
// on screen or on disk; and no byte of the game executable outside the purchase table changed.
//
// KAVRELL_RANDOM_SEED and KAVRELL_RANDOM_EVENTS (events per state) make a longer run.

#include "input.h"
#include "program_test.h"
#include "snapshot.h"
#include "win_fixture.h"

#include "formats/purchase_table.h"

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
        view = std::make_unique<win::MainWindow>(program->window, program->dispatcher,
                                                 GetModuleHandleW(nullptr));
        view->show(SW_SHOWNORMAL);
        settle(*view);
    }

    void clickButton(ControlId id) {
        clickAt(middleOf(view->control(id)), [this] { settle(*view); });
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

    [[nodiscard]] const ControlRow* rowAt(int position) const {
        return position < 0 ? nullptr : program->window.controls()[position].row;
    }
    [[nodiscard]] bool isNotes(int position) const {
        return position >= 0 && rowAt(position)->extendedSelection;
    }
    // The control a native window belongs to: itself, or the frame its group box draws.
    [[nodiscard]] int controlOf(HWND native) const {
        for (HWND at = native; at; at = GetParent(at))
            if (const int position = view->positionOf(at); position >= 0)
                return position;
        return -1;
    }

    Allowed pressRandomKey(std::mt19937& random) {
        static const WORD keys[] = {VK_TAB,   VK_TAB,  VK_UP,  VK_DOWN,  VK_LEFT, VK_RIGHT,
                                    VK_SPACE, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, 'A',
                                    'K',      '1',     '7',    '0'};
        const WORD k = keys[random() % std::size(keys)];
        const bool shift = k == VK_TAB && random() % 2 == 0;
        const int focused = view->positionOf(GetFocus());
        const Allowed allowed = classifyKey(focused, k);
        lastEvent = std::string(shift ? "Shift+" : "") + "key " + std::to_string(k) + " to " +
                    (focused >= 0 ? std::string(rowAt(focused)->name) : "the window");
        pressKey(k, shift);
        return allowed;
    }

    [[nodiscard]] Allowed classifyKey(int focused, WORD k) const {
        if (k == VK_TAB || focused < 0)
            return {};
        switch (rowAt(focused)->kind) {
        case ControlKind::TextBox:
        case ControlKind::CheckBox:
            return {false, focused};
        case ControlKind::Button:
            return {k == VK_SPACE};
        case ControlKind::List:
            // A key in a list may move its selection: a click; in the notes, only a choice.
            return isNotes(focused) ? Allowed{false, focused} : Allowed{true};
        case ControlKind::Option:
            return {true};
        case ControlKind::Frame:
        case ControlKind::Label:
            break;
        }
        return {};
    }

    Allowed clickSomewhere(std::mt19937& random) {
        RECT client{};
        GetClientRect(view->handle(), &client);
        POINT at{static_cast<LONG>(random() % client.right),
                 static_cast<LONG>(random() % client.bottom)};
        ClientToScreen(view->handle(), &at);
        HWND target = WindowFromPoint(at);
        const int position = controlOf(target);
        const Allowed allowed = classifyClick(target, position, at);
        lastEvent = "a click on " +
                    (position >= 0 ? std::string(rowAt(position)->name) : "the window") + " at " +
                    std::to_string(at.x) + "," + std::to_string(at.y);
        clickAt(at, [this] { settle(*view); });
        return allowed;
    }

    [[nodiscard]] Allowed classifyClick(HWND target, int position, POINT at) const {
        if (position < 0 ||
            view->control({rowAt(position)->name, rowAt(position)->index}) != target)
            return {}; // the window, a frame's edge or the status line
        switch (rowAt(position)->kind) {
        case ControlKind::Button:
        case ControlKind::Option:
            return {true};
        case ControlKind::List: {
            if (isNotes(position))
                return {false, position};
            POINT inside = at;
            ScreenToClient(target, &inside);
            RECT client{};
            GetClientRect(target, &client);
            const auto found = static_cast<DWORD>(
                SendMessageW(target, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y)));
            return {PtInRect(&client, inside) && HIWORD(found) == 0};
        }
        case ControlKind::TextBox:
        case ControlKind::CheckBox:
            return {false, position};
        case ControlKind::Frame:
        case ControlKind::Label:
            break;
        }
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
    std::unique_ptr<win::MainWindow> view;
    Bytes gameAtStart;
    std::string lastEvent;
};

TEST_F(RandomInput, NoEventThatIsNoClickChangesAnythingAndTheGameKeepsItsOtherBytes) {
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("KAVRELL_RANDOM_SEED", 2026));
    const long long events = fromEnvironment("KAVRELL_RANDOM_EVENTS", 60);
    std::mt19937 random(seed);
    for (const std::string state : {"start", "game list", "panel", "separator mode"}) {
        reach(state);
        for (long long n = 0; n < events; ++n) {
            const Snapshot before = snapshotOf(program->window, folder.path());
            const Allowed allowed =
                random() % 3 == 0 ? clickSomewhere(random) : pressRandomKey(random);
            settle(*view);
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
    view.reset();
}

} // namespace
} // namespace kavrell::test
