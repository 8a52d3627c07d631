// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace kavrell {

// The one conversion between the program's texts, UTF-8, and the UTF-16 of the wide Windows
// API: paths, the command line, the window. Every character of the game's 8-bit set (bytes 1
// to 255, the five unassigned ones as control characters) goes through both ways unchanged.
// Windows only.
[[nodiscard]] std::wstring wideText(std::string_view utf8);
[[nodiscard]] std::string utf8Text(std::wstring_view wide);

} // namespace kavrell
