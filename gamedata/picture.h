// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/purchase_lists.h"

#include <string>

namespace kavrell::data {

// A picture of the purchase-list table as SVG text: the 14 countries by 12 types, each cell with
// the number of units in that list and shaded by it, and a bar of the 620 slots showing those
// used by units, by list ends, and free. SVG is text, so every build writes it without a drawing
// library; a PNG is this picture rendered by Qt where Qt is at hand.
[[nodiscard]] std::string tablePictureSvg(const TableLists& table, const std::string& title);

// The picture's size in pixels.
inline constexpr int kPictureWidth = 960;
inline constexpr int kPictureHeight = 640;

} // namespace kavrell::data
