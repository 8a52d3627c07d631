// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrell {

// Every number a handler needs lives as text in a control; these conversions read and write
// such texts. `what` names the value in a failure message ("Soft Attack", "COUNTER1").

// The text rule: optional blanks, an optional sign, digits with at most one point, blanks.
[[nodiscard]] std::optional<double> parseNumber(std::string_view text);

[[nodiscard]] double toDouble(std::string_view text, std::string_view what = {});
[[nodiscard]] int toInteger(std::string_view text, std::string_view what = {});
[[nodiscard]] int toInteger(double value, std::string_view what = {});
// The byte of a text by the text rule, rounded; toByte's general case.
[[nodiscard]] std::uint8_t byteByTheTextRule(std::string_view text, std::string_view what = {});
// One to three plain digits, what a CSV of many thousand cells mostly holds, are read here in a
// few steps, to the value the text rule gives them; any other text goes by the rule.
[[nodiscard]] inline std::uint8_t toByte(std::string_view text, std::string_view what = {}) {
    const auto digit = [text](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[at])) - unsigned{'0'};
    };
    if (text.size() == 1 && digit(0) <= 9)
        return static_cast<std::uint8_t>(digit(0));
    if (text.size() == 2 && digit(0) <= 9 && digit(1) <= 9)
        return static_cast<std::uint8_t>(digit(0) * 10 + digit(1));
    if (text.size() == 3 && digit(0) <= 2 && digit(1) <= 9 && digit(2) <= 9) {
        const unsigned value = digit(0) * 100 + digit(1) * 10 + digit(2);
        if (value <= 255)
            return static_cast<std::uint8_t>(value);
    }
    return byteByTheTextRule(text, what);
}
[[nodiscard]] std::uint8_t toByte(double value, std::string_view what = {});
[[nodiscard]] std::int32_t toLong(std::string_view text, std::string_view what = {});
[[nodiscard]] std::int32_t toLong(double value, std::string_view what = {});

// The largest integer not above the value: 2.7 gives 2, -2.5 gives -3.
[[nodiscard]] double integerPart(double value);

// The number rule: whole values as plain digits, others with at most 15 significant digits.
[[nodiscard]] std::string toText(double value);

// Checked 16-bit signed arithmetic: the result must fit, or it is an overflow. (The 32-bit
// sums of the handlers are formed in long long, where no value they produce can overflow.)
[[nodiscard]] int checked16(long long value, std::string_view what = {});

// Double arithmetic fails when a result leaves the double range.
[[nodiscard]] double checkedDouble(double value, std::string_view what = {});

// Loops whose bound is a text ("up to the caption of MAXUN"): the bound is read once.
[[nodiscard]] double loopBound(std::string_view text, std::string_view what = {});

} // namespace kavrell
