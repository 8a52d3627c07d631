// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "control_table.h"
#include "controls.h"

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrell {

// The values of one control. Caption and text are one value.
struct Control {
    const ControlRow* row = nullptr;
    std::string text;
    bool enabled = true;
    bool visible = true;
    int value = 0;
    std::vector<std::string> items;
    std::set<int> selection;
    unsigned itemsRevision = 0; // grows whenever the items change, not the selection
};

// Every control of the main window and its values: the whole state of the editors. Handlers
// read and change it only through these operations; the view draws it.
class WindowModel {
  public:
    WindowModel();

    [[nodiscard]] const std::string& text(ControlId id) const { return at(id).text; }
    void setText(ControlId id, std::string text);
    [[nodiscard]] bool enabled(ControlId id) const { return at(id).enabled; }
    void setEnabled(ControlId id, bool enabled);
    [[nodiscard]] bool visible(ControlId id) const { return at(id).visible; }
    void setVisible(ControlId id, bool visible);
    // Check box 0 or 1; option button 1 when selected.
    [[nodiscard]] int value(ControlId id) const { return at(id).value; }
    void setValue(ControlId id, int value);

    // The index of the first member of an option array that is selected, searched from 0.
    [[nodiscard]] int selectedMember(ControlArray array) const;
    // Selects one member of an option array and clears the other members of its group.
    void selectOption(ControlArray array, int index);

    void clear(ControlId list);
    void addItem(ControlId list, std::string text);
    void removeItem(ControlId list, int index);
    // Gives one item a new text; an index past the items changes nothing.
    void setItem(ControlId list, int index, std::string text);
    [[nodiscard]] std::string selectedText(ControlId list) const;
    [[nodiscard]] int selectedIndex(ControlId list) const;
    [[nodiscard]] int itemCount(ControlId list) const;
    [[nodiscard]] const std::vector<std::string>& items(ControlId list) const;
    // Makes one item the selected one; -1 selects none.
    void selectItem(ControlId list, int index);
    // Sets the selection of a list that allows several selected items.
    void setSelection(ControlId list, std::set<int> selection);

    // A control is usable while it and every frame around it are visible and enabled.
    [[nodiscard]] bool usable(ControlId id) const;

    // Whether the window has such a control.
    [[nodiscard]] bool has(ControlId id) const;
    [[nodiscard]] const Control& at(ControlId id) const;
    [[nodiscard]] const std::vector<Control>& controls() const { return controls_; }
    [[nodiscard]] int position(ControlId id) const;
    [[nodiscard]] const Control* container(const Control& control) const;

    // Positions of the controls changed since the last call, for the view to redraw.
    [[nodiscard]] std::vector<int> takeChanged();

  private:
    Control& change(ControlId id);
    [[nodiscard]] const std::vector<int>& members(ControlArray array) const;

    // Looks names up without building a string for them.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::vector<Control> controls_;
    // By name: the position of a single control, or of each member of an array by index.
    std::unordered_map<std::string, std::vector<int>, NameHash, std::equal_to<>> positions_;
    std::vector<int> changed_;
    std::vector<bool> isChanged_;
};

} // namespace kavrell
