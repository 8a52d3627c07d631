// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "csv.h"

#include <string>
#include <vector>

namespace kavrell::data {

// A way to write an export's CSV, as a save dialog offers it.
struct CsvShape {
    std::string name; // the file type's text in the dialog
    CsvStyle style;
};

// The two shapes an export offers: first the one that a spreadsheet on this system opens into
// columns with a double click, then the other. On Windows that is the list separator of the
// user's locale with UTF-8's mark (Excel then shows "ä" right); elsewhere UTF-8 with commas.
[[nodiscard]] std::vector<CsvShape> exportShapes();
// The same for a system named here, with the locale's list separator given.
[[nodiscard]] std::vector<CsvShape> exportShapesFor(bool windows, char listSeparator);

} // namespace kavrell::data
