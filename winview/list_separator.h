// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavrell::win {

// The separator that Excel on this Windows splits a CSV's columns by when the file is opened
// with a double click: the list separator of the user's locale (a semicolon on a German or
// French Windows, a comma on an English one). A separator that is neither, which the imports
// would not read back, gives the comma.
[[nodiscard]] char userListSeparator();

} // namespace kavrell::win
