// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell {

// Names in the game's files are one byte per character in Windows-1252; texts in the window
// are UTF-8. Every byte from 1 to 255 round-trips through these two functions.

// The character that a byte stands for, as UTF-8.
[[nodiscard]] std::string byteCharacter(std::uint8_t byte);

// The bytes of a text, one per character; a character the set cannot hold, and a malformed
// UTF-8 sequence, becomes '?'.
[[nodiscard]] std::vector<std::uint8_t> encodeText(std::string_view utf8);
// The first character of a text that the set cannot hold, as UTF-8 (of a malformed sequence,
// its first byte), or nothing when the set holds every one.
[[nodiscard]] std::optional<std::string> firstCharacterNotHeld(std::string_view utf8);

// The number of characters in a UTF-8 text.
[[nodiscard]] std::size_t characterCount(std::string_view utf8);

} // namespace kavrell
