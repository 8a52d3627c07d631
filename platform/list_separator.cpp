// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_separator.h"

#ifdef _WIN32
#include <windows.h>

#include <initializer_list>
#endif

namespace kavrell {

// GetLocaleInfoW counts the terminating null, so 2 means a separator of exactly one character; a
// longer one, or a failed call returning 0, falls through to ','.
char localeListSeparator() {
#ifdef _WIN32
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, 8) == 2)
        for (const wchar_t taken : {L',', L';', L'\t'})
            if (separator[0] == taken)
                return static_cast<char>(taken);
#endif
    return ',';
}

} // namespace kavrell
