// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace kavrell {

enum class ControlKind { Frame, Button, Label, TextBox, CheckBox, Option, List };
enum class Align { Left, Center, Right };

// Place and size in twips, relative to the container's top left corner.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One control of the main window as it is at start. Controls not marked otherwise start
// enabled and visible, with an empty text and unchecked.
struct ControlRow {
    std::string_view name;
    int index = -1; // member index of a control array, -1 for a single control
    ControlKind kind = ControlKind::Label;
    std::string_view container; // empty: directly in the window
    std::string_view text;      // caption or text
    bool enabled = true;
    bool visible = true;
    int value = 0; // check box 0 or 1; option button 1 when selected
    int maxLength = 0;
    bool locked = false;
    Align align = Align::Left;
    bool extendedSelection = false;
    Place place;
    int tabIndex = 0;
};

// Every control of the window. Within one container the rows run from the top of the
// stacking order downward: where two controls overlap, the earlier row is drawn above.
[[nodiscard]] std::span<const ControlRow> controlTable();

// The items of the notes list UNOTES, in order.
[[nodiscard]] std::span<const std::string_view> notesItems();

inline constexpr std::string_view kWindowCaption = "Velkari's Kavrell I Editor";

} // namespace kavrell
