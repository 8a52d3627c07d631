// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispatcher.h"
#include "tab_chain.h"
#include "window_model.h"

#include <set>
#include <string>

namespace kavrell {

// The keys that mean something to the window as a whole; any other key is the focused
// control's own (typing, Space on a button, a list's keys).
enum class Key { Tab, Up, Down, Left, Right, E, Other };

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

enum class KeyMeaning {
    EndProgram,     // Ctrl+E, whatever has the focus
    FocusNext,      // Tab: moves the focus, runs nothing
    FocusPrevious,  // Shift+Tab
    PreviousOption, // Up or Left in an option group: selects the member before, a click
    NextOption,     // Down or Right in an option group: selects the member after, a click
    ForTheControl,  // the focused control handles the key itself
};

// What the user does to the window, as a view reports it in the window's own terms, and what
// of it is a click. Every view reports through here and decides nothing of its own: a mouse
// click on a button, an item or an option, Space on a focused button, a key that moves a list's
// or an option group's selection and Ctrl+E are clicks; moving the focus, typing, ticking and
// selecting in the notes are not. Controls are named by their position in the window model.
class UserInput {
  public:
    UserInput(WindowModel& window, Dispatcher& dispatcher);

    [[nodiscard]] static KeyMeaning meaningOf(KeyPress key, ControlKind focused);
    // The control that takes the focus after the one at `from` (-1: none); -1 when none can.
    [[nodiscard]] int focusAfterTab(int from, bool forward) const;
    // Whether the control can have the focus now; where it cannot (a handler disabled or hid
    // it), the focus moves on as Tab would move it.
    [[nodiscard]] bool takesFocus(int position) const { return tabChain_.takesFocus(position); }

    // A mouse click on a button, or Space while the button has the focus.
    void pressButton(int position);
    // A mouse press on a list's item; `row` -1 when it is on no item (the empty part of the
    // list), which is no click. Pressing the item that is selected already is a click too.
    void pressItem(int position, int row);
    // A key in a list moved its selection from `before` to `after` (-1: none): a click when
    // it selected another item.
    void moveSelection(int position, int before, int after);
    // A mouse click on an option button.
    void pressOption(int position);
    // An arrow key in an option group: selects the neighbour, as a click, and returns its
    // position, which takes the focus; -1 at either end of the group, where nothing happens.
    [[nodiscard]] int stepOption(int position, KeyMeaning step);

    // No clicks: only the control's own value changes.
    void type(int position, std::string text);
    void tick(int position, bool checked);
    void selectNotes(int position, std::set<int> rows);

    // An item of the Data menu, chosen by the mouse or by its keys: a click.
    void chooseMenuItem(MenuCommand command);

    // End, Ctrl+E or the window's close box.
    void end();

  private:
    [[nodiscard]] ControlId idAt(int position) const;

    WindowModel& window_;
    Dispatcher& dispatcher_;
    TabChain tabChain_;
};

} // namespace kavrell
