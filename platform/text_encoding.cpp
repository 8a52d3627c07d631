// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_encoding.h"

#include "charset.h"

#include <array>
#include <cstring>

namespace kavrell {

namespace {

// The constructor checks for the UTF-8 mark first; the two UTF-16 marks begin with FF or FE,
// neither of which can start the UTF-8 mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// Written in place of each lone surrogate and of an odd last byte in UTF-16 input.
constexpr char32_t kReplacement = 0xFFFD;

// Thirty-two bytes at a time while they are all ASCII, which most of a CSV is.
std::size_t asciiRun(std::string_view bytes, std::size_t at) {
    // The top bit of each of a word's eight bytes: OR-ing four words and masking shows in one test
    // whether any of 32 bytes is 0x80 or above.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (at + 32 <= bytes.size()) {
        std::uint64_t words[4];
        // Copying into words avoids reading the view at an address that may not be aligned.
        std::memcpy(words, bytes.data() + at, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & kHighBits)
            break;
        at += 32;
    }
    // The tail under 32 bytes, and the block that held a high byte, are walked one byte at a time,
    // so `at` stops exactly at the first byte of 0x80 or more, or at the end.
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80)
        ++at;
    return at;
}

// The length of the well-formed multi-byte sequence at `at`, or 0.
std::size_t sequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    // C0 and C1 could only start overlong pairs and F5 to FF lie past U+10FFFF, so they give 0, as
    // does a stray continuation byte (80 to BF); for example, lead 0xE2 gives 3.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // A sequence cut off by the end of the input counts as malformed.
    if (length == 0 || at + length > bytes.size())
        return 0;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::string fromWindows1252(std::string_view bytes) {
    // Built once, on the first call, so each input byte then costs a single table lookup.
    static const std::array<std::string, 256> characters = [] {
        std::array<std::string, 256> made;
        for (int byte = 0; byte < 256; ++byte)
            made[byte] = byteCharacter(static_cast<std::uint8_t>(byte));
        return made;
    }();
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        text += characters[static_cast<unsigned char>(c)];
    return text;
}

std::string fromUtf16(std::string_view bytes, bool littleEndian) {
    const auto unitAt = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return littleEndian ? first | second << 8 : first << 8 | second;
    };
    const auto isHigh = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string text;
    text.reserve(bytes.size() / 2);
    std::size_t at = 0;
    for (; at + 2 <= bytes.size(); at += 2) {
        const char32_t unit = unitAt(at);
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra `at +=
        // 2` skips the low unit the pair used.
        if (isHigh(unit) && at + 4 <= bytes.size() && isLow(unitAt(at + 2))) {
            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00));
            at += 2;
        } else {
            appendUtf8(text, isHigh(unit) || isLow(unit) ? kReplacement : unit);
        }
    }
    // An odd byte count leaves one byte that is not a whole unit.
    if (at < bytes.size())
        appendUtf8(text, kReplacement);
    return text;
}

} // namespace

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf8WithBom:
        return "UTF-8 with a byte-order mark";
    case TextEncoding::Utf16Le:
        return "UTF-16 LE";
    case TextEncoding::Utf16Be:
        return "UTF-16 BE";
    case TextEncoding::Windows1252:
        return "Windows-1252";
    }
    // Reached only for a value outside the enumerators, giving an empty view.
    return {};
}

bool isUtf8(std::string_view bytes) {
    // Skips ASCII runs, checks one multi-byte sequence and repeats; empty input counts as UTF-8.
    for (std::size_t at = asciiRun(bytes, 0); at < bytes.size(); at = asciiRun(bytes, at)) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

DecodedText::DecodedText(std::span<const std::uint8_t> bytes) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Marks are checked before validation, so a marked file keeps its marked encoding even when
    // its bytes are valid UTF-8.
    if (raw.starts_with(kUtf8Mark)) {
        encoding_ = TextEncoding::Utf8WithBom;
        text_ = raw.substr(kUtf8Mark.size());
    } else if (raw.starts_with(kUtf16LeMark) || raw.starts_with(kUtf16BeMark)) {
        const bool little = raw.starts_with(kUtf16LeMark);
        encoding_ = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        converted_ = fromUtf16(raw.substr(2), little);
        text_ = converted_;
    } else if (isUtf8(raw)) {
        text_ = raw;
    } else {
        // The last resort: every byte value has an entry in the table, so this branch cannot fail.
        encoding_ = TextEncoding::Windows1252;
        converted_ = fromWindows1252(raw);
        text_ = converted_;
    }
}

} // namespace kavrell
