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
[[nodiscard]] std::uint8_t toByte(std::string_view text, std::string_view what = {});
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
