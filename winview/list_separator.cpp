// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_separator.h"

#include <windows.h>

namespace kavrell::win {

char userListSeparator() {
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLIST, separator, 8);
    // The length counts the closing zero: one character is 2.
    if (length == 2 && (separator[0] == L';' || separator[0] == L','))
        return static_cast<char>(separator[0]);
    return ',';
}

} // namespace kavrell::win
