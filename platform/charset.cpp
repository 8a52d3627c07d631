// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset.h"

#include <array>
#include <cstdio>
#include <optional>

namespace kavrell {

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes that Windows-1252 leaves unassigned
// keep the control character of the same code.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table; every other byte is its own code point, so 0xE9 gives
// U+00E9.
char32_t codePointOf(std::uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

// The byte of a code point, or nothing when the character set has none.
std::optional<std::uint8_t> byteOf(char32_t codePoint) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. The rest are searched among
    // the 32 table entries, so U+0081 gives 0x81, while U+0080, whose slot the table fills with
    // U+20AC, has no byte.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<std::uint8_t>(codePoint);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint)
            return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

// U+FFFD is neither below 0x100 nor in the table, so byteOf finds no byte for it and encodeText
// writes '?'.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Reads one code point and advances; a malformed sequence yields U+FFFD for its first byte,
// which no byte of the character set stands for.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte sets the length: for C3 A9 the lead 0xC3 is below 0xE0, so the sequence is two
    // bytes.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A lead from 0x80 to 0xBF is a stray continuation byte, one from 0xF8 up starts no sequence,
    // and a sequence running past the end of the text is cut off; each of these is malformed.
    bool wellFormed = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8 && at + length <= text.size());
    for (std::size_t i = 1; wellFormed && i < length; ++i)
        wellFormed = isContinuation(text[at + i]);
    if (!wellFormed) {
        ++at;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: for length 2 it is 0x1F, so 0xC3 leaves 3, and with
    // the low six bits of 0xA9, (3 << 6) | 0x29 gives U+00E9.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    return c;
}

} // namespace

// Each trailing byte carries six payload bits: U+20AC is below 0x10000, so it takes three bytes,
// E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decided on the code point rather than the byte, so 0x80, which the table maps to U+20AC, is
// shown, while 0x81 keeps its control code and is not.
bool isControlCharacter(std::uint8_t byte) {
    const char32_t c = codePointOf(byte);
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

std::string byteCharacter(std::uint8_t byte) {
    std::string out;
    appendUtf8(out, codePointOf(byte));
    return out;
}

std::vector<std::uint8_t> encodeText(std::string_view utf8) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < utf8.size();)
        bytes.push_back(byteOf(nextCodePoint(utf8, at)).value_or('?'));
    return bytes;
}

// Returns the bytes of the one sequence that nextCodePoint consumed; for a malformed one it
// advanced a single byte, so only that byte is returned.
std::optional<std::string> firstCharacterNotHeld(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        if (!byteOf(nextCodePoint(utf8, at)))
            return std::string(utf8.substr(start, at - start));
    }
    return std::nullopt;
}

// Each malformed byte counts as one character, just as encodeText gives it one '?'.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); ++count)
        (void)nextCodePoint(utf8, at);
    return count;
}

namespace {

constexpr std::size_t kQuotedCharacters = 40;

// Appends the character that begins at `at`, a control character written out, and returns the
// number of its bytes.
std::size_t appendWrittenOut(std::string& out, std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1Control = byte == 0xC2 && at + 1 < text.size() &&
                           static_cast<unsigned char>(text[at + 1]) < 0xA0 &&
                           isContinuation(text[at + 1]);
    // Stays empty unless snprintf fills it, so the append after the chain adds nothing in the
    // other branches.
    char escape[8] = {};
    if (byte == 0)
        out += "\\0";
    else if (byte == '\n')
        out += "\\n";
    else if (byte == '\r')
        out += "\\r";
    else if (byte == '\t')
        out += "\\t";
    else if (byte < 0x20 || byte == 0x7F)
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    else if (c1Control)
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[at + 1]));
    else
        out += text[at];
    out += escape;
    // Any other byte, each byte of a multibyte character included, is copied alone; the following
    // calls copy the rest of that character.
    return c1Control ? 2 : 1;
}

} // namespace

std::string withControlsWrittenOut(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();)
        at += appendWrittenOut(out, text, at);
    return out;
}

std::string quotedForMessage(std::string_view text) {
    std::string out = "\"";
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Only a byte that is no continuation starts a character, so the loop stops before the
        // first byte of the 41st character and never splits one.
        if (!isContinuation(text[at]) && ++characters > kQuotedCharacters)
            break;
        at += appendWrittenOut(out, text, at);
    }
    // A text of exactly 40 characters ends the loop at its end and is quoted whole.
    if (at == text.size())
        return out + "\"";
    // The length given is that of the whole text, counted by characterCount.
    return out + "...\" (" + std::to_string(characterCount(text)) + " characters)";
}

} // namespace kavrell
