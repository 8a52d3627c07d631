// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace kavrell::win {

// The window model's texts are UTF-8; the wide Windows API takes UTF-16. Every character of
// the game's 8-bit set (bytes 1 to 255, the five unassigned ones as control characters) goes
// through both ways unchanged.
[[nodiscard]] std::wstring wideText(std::string_view utf8);
[[nodiscard]] std::string utf8Text(std::wstring_view wide);

} // namespace kavrell::win
