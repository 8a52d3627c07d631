// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_input.h"

#include <utility>

namespace kavrell {

// The tab chain reads the model's controls now, so its order is the one the control table gives.
UserInput::UserInput(WindowModel& window, Dispatcher& dispatcher)
    : window_(window), dispatcher_(dispatcher), tabChain_(window) {}

KeyMeaning UserInput::meaningOf(KeyPress key, ControlKind focused) {
    // Ctrl+E counts only without Shift or Alt, and it is checked before the focused kind, so it
    // ends the program whatever has the focus.
    if (key.key == Key::E && key.control && !key.shift && !key.alt)
        return KeyMeaning::EndProgram;
    // Ctrl+Tab and Alt+Tab fall through to the control.
    if (key.key == Key::Tab && !key.control && !key.alt)
        return key.shift ? KeyMeaning::FocusPrevious : KeyMeaning::FocusNext;
    // Arrows step an option group only when an option has the focus and neither Ctrl nor Alt is
    // held; Shift does not matter.
    if (focused != ControlKind::Option || key.control || key.alt)
        return KeyMeaning::ForTheControl;
    switch (key.key) {
    case Key::Up:
    case Key::Left:
        return KeyMeaning::PreviousOption;
    case Key::Down:
    case Key::Right:
        return KeyMeaning::NextOption;
    default:
        return KeyMeaning::ForTheControl;
    }
}

int UserInput::focusAfterTab(int from, bool forward) const {
    return tabChain_.next(from, forward);
}

ControlId UserInput::idAt(int position) const {
    const ControlRow& row = *window_.controls()[position].row;
    return {row.name, row.index};
}

void UserInput::pressButton(int position) {
    dispatcher_.click(idAt(position));
}

void UserInput::pressItem(int position, int row) {
    // Row -1 is a press on the empty part of the list and reaches no handler.
    if (row >= 0)
        dispatcher_.clickItem(idAt(position), row);
}

void UserInput::moveSelection(int position, int before, int after) {
    // Moving to no item (-1), or staying on the same item, runs nothing.
    if (after >= 0 && after != before)
        dispatcher_.clickItem(idAt(position), after);
}

void UserInput::pressOption(int position) {
    const ControlId option = idAt(position);
    dispatcher_.clickOption(ControlArray{option.name}, option.index);
}

// The neighbour is index plus or minus 1; any step other than NextOption moves back.
int UserInput::stepOption(int position, KeyMeaning step) {
    const ControlId option = idAt(position);
    const ControlId neighbour{option.name,
                              option.index + (step == KeyMeaning::NextOption ? 1 : -1)};
    // Example: from member 0, PreviousOption gives index -1 and returns -1. Past the last member,
    // has() fails. A disabled or hidden neighbour, or one in a disabled frame, also stops the
    // step; it is never skipped over.
    if (neighbour.index < 0 || !window_.has(neighbour) || !window_.usable(neighbour))
        return -1;
    dispatcher_.clickOption(ControlArray{option.name}, neighbour.index);
    return window_.position(neighbour);
}

void UserInput::type(int position, std::string text) {
    dispatcher_.type(idAt(position), std::move(text));
}

void UserInput::tick(int position, bool checked) {
    // Writes the model directly, so the dispatcher never sees it.
    window_.setValue(idAt(position), checked ? 1 : 0);
}

void UserInput::selectNotes(int position, std::set<int> rows) {
    // Replaces the whole selection set.
    window_.setSelection(idAt(position), std::move(rows));
}

void UserInput::chooseMenuItem(MenuCommand command) {
    dispatcher_.chooseMenuItem(command);
}

void UserInput::end() {
    dispatcher_.end();
}

} // namespace kavrell
