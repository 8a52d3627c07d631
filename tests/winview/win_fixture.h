// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input.h"
#include "platform/wide_text.h"
#include "program_test.h"
#include "snapshot.h"
#include "winview/main_window.h"

#include <string>

namespace kavrell::test {

// Delivers what is queued for the test's windows, as the program's message loop does, until
// nothing more comes.
void settle(win::MainWindow& view);
// A mouse click on a row of a list, scrolled into view first as the user would.
void clickRow(win::MainWindow& view, HWND list, int row);

// The real Windows window on the test's display, driven with real input events.
class WinViewTest : public ProgramTest {
  protected:
    WinViewTest() : view(program.window, program.dispatcher, GetModuleHandleW(nullptr)) {
        view.show(SW_SHOWNORMAL);
        settle();
        EXPECT_EQ(GetForegroundWindow(), view.handle()) << "the window is the active one";
    }

    [[nodiscard]] HWND native(ControlId id) const { return view.control(id); }
    [[nodiscard]] HWND native(std::string_view name, int index = -1) const {
        return native({name, index});
    }
    void settle() { test::settle(view); }

    // A mouse click on the middle of a control, then what it leads to.
    void clickOn(ControlId id) { click(middleOf(native(id))); }
    void clickOn(std::string_view name, int index = -1) { clickOn({name, index}); }
    void click(POINT screen) {
        clickAt(screen, [this] { settle(); });
    }
    // A mouse click on a row of a list, scrolled into view first as the user would.
    void clickRow(std::string_view list, int row);
    // A key to the control that has the focus.
    void key(WORD virtualKey, bool shift = false, bool control = false) {
        pressKey(virtualKey, shift, control);
        settle();
    }
    void typeText(std::wstring_view text) {
        typeCharacters(text);
        settle();
    }
    // Clicks into a text box, selects all of it and types over it.
    void retype(std::string_view box, std::wstring_view text, int index = -1);

    // The name of the control that has the focus, "none" when no control has it.
    [[nodiscard]] std::string focusName() const;
    // The number of items a list shows, and the text of one.
    [[nodiscard]] int count(std::string_view list) const;
    [[nodiscard]] std::wstring item(std::string_view list, int row) const;
    [[nodiscard]] std::wstring shownText(std::string_view name, int index = -1) const;
    [[nodiscard]] Snapshot snapshot() const { return snapshotOf(program.window, folder.path()); }

    win::MainWindow view;
};

} // namespace kavrell::test
