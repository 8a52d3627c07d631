// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/json_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace kavrell::data {

namespace {

// The bytes that stand in quotes as they are, one look-up a byte: a mod of every unit writes a
// unit's name on each of its lines.
constexpr std::array<bool, 256> kStandsAsItIs = [] {
    std::array<bool, 256> plain{};
    for (int byte = ' '; byte <= '~'; ++byte)
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}();

} // namespace

std::size_t plainAsciiLength(std::string_view text) {
    // Eight bytes at a time: the bytes below a space or above '~', the quotes and the
    // backslashes, each test marking the first such byte exactly (a borrow or a carry only marks
    // bytes after it).
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const auto zeros = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
    const char* const first = text.data();
    const char* const end = first + text.size();
    const char* at = first;
    // On a little-endian machine the first byte in memory is the word's lowest.
    for (; std::endian::native == std::endian::little && end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t below = (word - kOnes * ' ') & ~word & kHighBits;
        const std::uint64_t above = ((word + kOnes * (0x7F - '~')) | word) & kHighBits;
        const std::uint64_t marked =
            below | above | zeros(word ^ (kOnes * '"')) | zeros(word ^ (kOnes * '\\'));
        if (marked != 0)
            return static_cast<std::size_t>(at - first) +
                   static_cast<std::size_t>(std::countr_zero(marked) / 8);
    }
    while (at != end && kStandsAsItIs[static_cast<unsigned char>(*at)])
        ++at;
    return static_cast<std::size_t>(at - first);
}

bool isPlainJsonText(std::string_view text) {
    return plainAsciiLength(text) == text.size();
}

void appendJsonText(std::string& out, std::string_view text) {
    // A plain text stands as it is; anything else takes nlohmann's own escaping, so that the
    // bytes are dump()'s.
    if (!isPlainJsonText(text)) {
        out += nlohmann::json(std::string(text)).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void appendJsonNumber(std::string& out, long long number) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

void appendJsonKey(std::string& out, std::string_view key) {
    appendJsonText(out, key);
    out += ':';
}

} // namespace kavrell::data
