// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_model.h"

#include <stdexcept>
#include <utility>

namespace kavrell {

namespace {

std::string keyOf(std::string_view name, int index) {
    return index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")";
}

} // namespace

// Positions are indexes into controls_ in table order. positions_ maps each name to a vector
// indexed by array member, where slot 0 holds a control outside any array and -1 marks a gap.
// Example: Opt(0) at position 5 and Opt(2) at position 6 give {5, -1, 6}.
WindowModel::WindowModel() {
    for (const ControlRow& row : controlTable()) {
        Control control;
        control.row = &row;
        control.text = row.text;
        control.enabled = row.enabled;
        control.visible = row.visible;
        control.value = row.value;
        std::vector<int>& members = positions_[std::string(row.name)];
        const std::size_t slot = row.index < 0 ? 0 : static_cast<std::size_t>(row.index);
        if (members.size() <= slot)
            members.resize(slot + 1, -1);
        // A repeated name and index overwrites the slot, so the later row wins.
        members[slot] = static_cast<int>(controls_.size());
        controls_.push_back(std::move(control));
    }
    for (std::string_view note : notesItems())
        controls_[position({"UNOTES"})].items.emplace_back(note);
    // Building the model records no change.
    isChanged_.assign(controls_.size(), false);
}

int WindowModel::position(ControlId id) const {
    if (!has(id))
        throw std::logic_error("no control " + keyOf(id.name, id.index));
    // A negative index uses slot 0, the same as has().
    return positions_.find(id.name)->second[id.index < 0 ? 0 : id.index];
}

const Control& WindowModel::at(ControlId id) const {
    return controls_[position(id)];
}

// Every setter goes through here, so a control is marked even when its value stays the same. Each
// position enters changed_ once, in the order of first change.
Control& WindowModel::change(ControlId id) {
    const int at = position(id);
    if (!isChanged_[at]) {
        isChanged_[at] = true;
        changed_.push_back(at);
    }
    return controls_[at];
}

std::vector<int> WindowModel::takeChanged() {
    for (int at : changed_)
        isChanged_[at] = false;
    // Hands over the list and leaves it empty, with every flag reset.
    return std::exchange(changed_, {});
}

void WindowModel::setText(ControlId id, std::string text) {
    change(id).text = std::move(text);
}

void WindowModel::setEnabled(ControlId id, bool enabled) {
    change(id).enabled = enabled;
}

void WindowModel::setVisible(ControlId id, bool visible) {
    change(id).visible = visible;
}

void WindowModel::setValue(ControlId id, int value) {
    change(id).value = value;
}

const std::vector<int>& WindowModel::members(ControlArray array) const {
    const auto found = positions_.find(array.name);
    if (found == positions_.end())
        throw std::logic_error("no control array " + std::string(array.name));
    return found->second;
}

bool WindowModel::has(ControlId id) const {
    const auto found = positions_.find(id.name);
    const std::size_t slot = id.index < 0 ? 0 : static_cast<std::size_t>(id.index);
    return found != positions_.end() && slot < found->second.size() && found->second[slot] >= 0;
}

// Returns the index of the first member with a nonzero value, or 0 when none has one, which looks
// the same as member 0 being selected.
int WindowModel::selectedMember(ControlArray array) const {
    const std::vector<int>& members = this->members(array);
    for (std::size_t index = 0; index < members.size(); ++index)
        if (controls_[members[index]].value != 0)
            return static_cast<int>(index);
    return 0;
}

void WindowModel::selectOption(ControlArray array, int index) {
    const int count = static_cast<int>(members(array).size());
    for (int member = 0; member < count; ++member)
        if (value(array(member)) != (member == index ? 1 : 0))
            setValue(array(member), member == index ? 1 : 0);
}

void WindowModel::clear(ControlId list) {
    Control& control = change(list);
    control.items.clear();
    control.selection.clear();
    // The revision moves even when the list was already empty, so views refill it anyway.
    ++control.itemsRevision;
}

void WindowModel::addItem(ControlId list, std::string text) {
    Control& control = change(list);
    control.items.push_back(std::move(text));
    ++control.itemsRevision;
}

void WindowModel::removeItem(ControlId list, int index) {
    // change() runs before the range check, so an out-of-range index still marks the list changed,
    // without moving the revision.
    Control& control = change(list);
    if (index < 0 || index >= static_cast<int>(control.items.size()))
        return;
    control.items.erase(control.items.begin() + index);
    ++control.itemsRevision;
    std::set<int> moved;
    // Selected rows after the removed one shift down by one. Example: {1, 3, 4} after removing 3
    // becomes {1, 3}.
    for (int selected : control.selection)
        if (selected != index)
            moved.insert(selected > index ? selected - 1 : selected);
    control.selection = std::move(moved);
}

void WindowModel::setItem(ControlId list, int index, std::string text) {
    Control& control = change(list);
    if (index < 0 || index >= static_cast<int>(control.items.size()))
        return;
    control.items[index] = std::move(text);
    ++control.itemsRevision;
}

int WindowModel::selectedIndex(ControlId list) const {
    const auto& selection = at(list).selection;
    // Returns the lowest selected index, or -1 when nothing is selected.
    return selection.empty() ? -1 : *selection.begin();
}

std::string WindowModel::selectedText(ControlId list) const {
    const int index = selectedIndex(list);
    return index < 0 ? std::string() : at(list).items[index];
}

int WindowModel::itemCount(ControlId list) const {
    return static_cast<int>(at(list).items.size());
}

const std::vector<std::string>& WindowModel::items(ControlId list) const {
    return at(list).items;
}

void WindowModel::selectItem(ControlId list, int index) {
    Control& control = change(list);
    control.selection.clear();
    // An out-of-range index leaves nothing selected.
    if (index >= 0 && index < static_cast<int>(control.items.size()))
        control.selection.insert(index);
}

void WindowModel::setSelection(ControlId list, std::set<int> selection) {
    // The set is taken as given, with no range check.
    change(list).selection = std::move(selection);
}

const Control* WindowModel::container(const Control& control) const {
    if (control.row->container.empty())
        return nullptr;
    // The container is looked up by name alone, as a control outside any array.
    return &at({control.row->container});
}

bool WindowModel::usable(ControlId id) const {
    // Requires both enabled and visible up the container chain, unlike enabledThroughFrames, which
    // checks only enabled.
    for (const Control* c = &at(id); c != nullptr; c = container(*c))
        if (!c->enabled || !c->visible)
            return false;
    return true;
}

} // namespace kavrell
