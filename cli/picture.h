// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "purchase_lists.h"

#include <string>

namespace kavrell::data {

// A picture of the purchase-list table: the 14 countries by 12 types, each cell with the
// number of units in that list and shaded by it, and a bar of the 620 slots showing those used
// by units, by list ends, and free. An SVG or a PNG, by the file's ending. Needs a Qt
// application (QGuiApplication) to exist. Throws Failure when the file cannot be written.
void drawTablePicture(const TableLists& table, const std::string& title, const std::string& path);

} // namespace kavrell::data
