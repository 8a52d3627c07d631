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

// Whether a byte stands for a control character (0 to 31, 127, and the five bytes 128 to 159
// that keep their control character) rather than for one that is shown.
[[nodiscard]] bool isControlCharacter(std::uint8_t byte);

// Appends a code point as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The bytes of a text, one per character; a character the set cannot hold, and a malformed
// UTF-8 sequence, becomes '?'.
[[nodiscard]] std::vector<std::uint8_t> encodeText(std::string_view utf8);
// The first character of a text that the set cannot hold, as UTF-8 (of a malformed sequence,
// its first byte), or nothing when the set holds every one.
[[nodiscard]] std::optional<std::string> firstCharacterNotHeld(std::string_view utf8);

// The number of characters in a UTF-8 text.
[[nodiscard]] std::size_t characterCount(std::string_view utf8);

// A text as a message quotes it: in double quotes, its control characters written out (\n, \t,
// \0, \x01, \u0081) so that none is cut off or acts on the terminal, and cut after 40 characters
// with its length said: "Tiger\x01", "xxx...x..." (10485760 characters).
[[nodiscard]] std::string quotedForMessage(std::string_view text);
// The control characters of a text written out as above.
[[nodiscard]] std::string withControlsWrittenOut(std::string_view text);

} // namespace kavrell
