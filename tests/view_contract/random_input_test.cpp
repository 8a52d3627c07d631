// SPDX-License-Identifier: GPL-3.0-or-later
// Random key presses and mouse clicks on the real window, from each main state of the editor.
// After every event: an event that is no click (Tab, typing, a click on a label, a frame, a
// text box, a check box, a scroll bar or the empty part of a list) changed nothing but the
// focused box's text or the check box's value, on screen or on disk; and no byte of the game
// executable outside the purchase table changed.
//
// KAVRELL_RANDOM_SEED and KAVRELL_RANDOM_EVENTS (events per state) make a longer run;
// scripts/random-input.sh runs one.

#include "driver.h"
#include "program_test.h"
#include "snapshot.h"

#include "formats/purchase_table.h"

#include <cstdlib>
#include <memory>
#include <random>

namespace kavrell::test {
namespace {

using namespace controls;

constexpr long long kTableEnd = kTableOffset + 2LL * kSlotCount;

long long fromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoll(text) : fallback;
}

class RandomInput : public ::testing::Test {
  protected:
    // A fresh editor and window for each state.
    void start() {
        view.reset();
        program = std::make_unique<Program>(reporter);
        program->window.setText(filepath, "units.eqp");
        program->window.setText(KAVREXE, "game.exe");
        writeFile("units.eqp", namedUnits(1200));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        gameAtStart = readFile("game.exe");
        reporter.failures.clear();
        view = showView(*program);
    }

    void reach(const std::string& state) {
        start();
        if (state == "game list" || state == "separator mode") {
            view->click(openAllButton);
            view->click(listUnitsInGameButton);
        }
        if (state == "separator mode")
            view->click(separateButton);
        if (state == "panel") {
            view->click(fullEditorButton);
            view->click(readFilesButton);
            view->click(Upan(4));
            view->click(Uopc(1));
        }
        ASSERT_TRUE(reporter.failures.empty()) << state;
    }

    Allowed pressRandomKey(std::mt19937& random) {
        struct NamedKey {
            Key key;
            const char* name;
        };
        static constexpr NamedKey kKeys[] = {
            {Key::Tab, "Tab"},     {Key::Tab, "Tab"},         {Key::Up, "Up"},
            {Key::Down, "Down"},   {Key::Left, "Left"},       {Key::Right, "Right"},
            {Key::Space, "Space"}, {Key::Home, "Home"},       {Key::End, "End"},
            {Key::PageUp, "PgUp"}, {Key::PageDown, "PgDown"}, {Key::A, "A"},
            {Key::K, "K"},         {Key::One, "1"},           {Key::Seven, "7"},
            {Key::Zero, "0"}};
        const auto [key, name] = kKeys[random() % std::size(kKeys)];
        const bool shift = key == Key::Tab && random() % 2 == 0;
        const Allowed allowed = view->allowedForKey(key);
        lastEvent = std::string(shift ? "Shift+" : "") + name + " to " + view->focusName();
        view->press(key, shift);
        return allowed;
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
    std::unique_ptr<ViewDriver> view;
    Bytes gameAtStart;
    std::string lastEvent;
};

TEST_F(RandomInput, NoEventThatIsNoClickChangesAnythingAndTheGameKeepsItsOtherBytes) {
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("KAVRELL_RANDOM_SEED", 2026));
    std::mt19937 random(seed);
    for (const std::string state : {"start", "game list", "panel", "separator mode"}) {
        reach(state);
        const long long events =
            fromEnvironment("KAVRELL_RANDOM_EVENTS", view->randomEventsPerState());
        for (long long n = 0; n < events; ++n) {
            const Snapshot before = snapshotOf(program->window, folder.path());
            const Allowed allowed = random() % 3 == 0 ? view->clickSomewhere(random, lastEvent)
                                                      : pressRandomKey(random);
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
