// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"

#include <string>
#include <string_view>

namespace kavrell::test {

// The bytes of a text, as a file holds them.
inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A text in UTF-16, each unit low byte first or high byte first; a byte-order mark is the
// text's own first character.
inline Bytes utf16(std::u16string_view text, bool littleEndian) {
    Bytes bytes;
    for (char16_t unit : text) {
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

} // namespace kavrell::test
