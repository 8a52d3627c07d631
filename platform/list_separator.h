// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavrell {

// The list separator of the user's locale, by which a spreadsheet on Windows splits a CSV into
// columns when it is opened by a double click: ';' where the decimal mark is a comma (German),
// ',' elsewhere. One the CSV reader does not take (',', ';' or tab) gives ','. Other systems
// have no such setting: ','.
[[nodiscard]] char localeListSeparator();

} // namespace kavrell
