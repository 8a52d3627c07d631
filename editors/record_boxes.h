// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "window/controls.h"

#include <span>

namespace kavrell {

// Which box of the unit editor shows which field of a unit record.
struct FieldBox {
    const RecordField& field;
    ControlId box;
};

// Every field after the name that a box shows, in offset order; the hidden bytes have none.
[[nodiscard]] std::span<const FieldBox> fieldBoxes();

// The box beside the class code that shows its class text.
inline constexpr ControlId kClassTextBox = controls::WART(14);

} // namespace kavrell
