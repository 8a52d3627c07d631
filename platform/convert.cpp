// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"

#include "charset.h"
#include "failure.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavrell {

namespace {

std::string quoted(std::string_view text) {
    return quotedForMessage(text);
}

// Names the value in a message when there is a name, as in "x" in Soft Attack is not a number;
// without a name the phrase is left out.
std::string in(std::string_view what) {
    return what.empty() ? std::string() : " in " + std::string(what);
}

[[noreturn]] void notANumber(std::string_view text, std::string_view what) {
    throw Failure(quoted(text) + in(what) + " is not a number");
}

[[noreturn]] void outOfRange(const std::string& shown, std::string_view what, const char* range) {
    throw Failure(shown + in(what) + " is out of the range " + range);
}

// Only spaces count as blanks; a tab stays in the text and makes it no number.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Needs at least one digit and at most one point, and nothing else: "5." and ".5" pass, "." and
// "1.2.3" do not. The caller has already taken off any sign.
bool isDigitsWithOnePoint(std::string_view body) {
    int digits = 0;
    int points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

// Rounds half to even, then checks the range: 255.4 is a byte, 255.5 is not. The value's text
// for the message is made only when there is a message.
template <typename Shown>
long long roundChecked(double value, double low, double high, const Shown& shown,
                       std::string_view what, const char* range) {
    // With the default rounding mode, nearbyint rounds half to even: 32766.5 gives 32766, while
    // 32767.5 gives 32768 and fails the 16-bit range.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that a NaN, which fails every comparison, is out of range
    // too.
    if (!(rounded >= low && rounded <= high))
        outOfRange(shown(), what, range);
    return static_cast<long long>(rounded);
}

} // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::string_view body = trimBlanks(text);
    bool negative = false;
    // Takes one sign at most; a second one, as in "+-5", remains in the body and fails the digit
    // check.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (!isDigitsWithOnePoint(body))
        return std::nullopt;
    // A whole number of up to 15 digits, what boxes and CSV cells mostly hold, is exact as a
    // double: summed digit by digit, it needs no general conversion.
    if (body.size() <= 15 && body.find('.') == std::string_view::npos) {
        // Fifteen digits stay below 10^15, which is under 2^53, so each step's product and sum is
        // exact.
        double whole = 0;
        for (char digit : body)
            whole = whole * 10 + (digit - '0');
        return negative ? -whole : whole;
    }
    std::string digits(body);
    if (digits.front() == '.')
        digits.insert(0, "0");
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range)
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

// A text the rule rejects is not a number; one the rule reads but a double cannot hold is out of
// range instead.
double toDouble(std::string_view text, std::string_view what) {
    const auto value = parseNumber(text);
    if (!value)
        notANumber(text, what);
    if (!std::isfinite(*value))
        outOfRange(quoted(text), what, "of a double");
    return *value;
}

int toInteger(double value, std::string_view what) {
    // The lambda defers building the value's text until roundChecked fails, so a conversion that
    // succeeds formats nothing.
    return static_cast<int>(roundChecked(
        value, -32768, 32767, [&] { return toText(value); }, what, "-32768 to 32767"));
}

int toInteger(std::string_view text, std::string_view what) {
    return static_cast<int>(roundChecked(
        toDouble(text, what), -32768, 32767, [&] { return quoted(text); }, what,
        "-32768 to 32767"));
}

std::uint8_t toByte(double value, std::string_view what) {
    return static_cast<std::uint8_t>(roundChecked(
        value, 0, 255, [&] { return toText(value); }, what, "0 to 255"));
}

// Blanks, sign and point are all allowed here: " 12.5 " rounds to 12, while "255.5" rounds to 256
// and fails.
std::uint8_t byteByTheTextRule(std::string_view text, std::string_view what) {
    return static_cast<std::uint8_t>(roundChecked(
        toDouble(text, what), 0, 255, [&] { return quoted(text); }, what, "0 to 255"));
}

// Both bounds are exact as doubles, so 2147483647.4 passes and rounds to 2147483647.
std::int32_t toLong(double value, std::string_view what) {
    return static_cast<std::int32_t>(roundChecked(
        value, -2147483648.0, 2147483647.0, [&] { return toText(value); }, what,
        "-2147483648 to 2147483647"));
}

std::int32_t toLong(std::string_view text, std::string_view what) {
    return static_cast<std::int32_t>(roundChecked(
        toDouble(text, what), -2147483648.0, 2147483647.0, [&] { return quoted(text); }, what,
        "-2147483648 to 2147483647"));
}

double integerPart(double value) {
    return std::floor(value);
}

namespace {

// A value with a fraction: 15 significant digits, written out without an exponent so that
// the text rule reads it back.
std::string fractionText(double value) {
    char scientific[32];
    // %.14e gives 15 significant digits with one before the point: 0.001234 prints as
    // 1.23400000000000e-03.
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = scientific;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    // The exponent places the point; in that example it is -3, so two zeros follow "0." before the
    // 15 digits.
    const int exponent = std::atoi(p + 1);
    std::string text;
    if (exponent < 0) {
        text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        // A non-negative exponent e puts the point after e+1 digits, padding with zeros when they
        // run short. For example, 12.5 is 1.25000000000000e+01, which gives "12" then
        // ".5000000000000".
        const auto point = static_cast<size_t>(exponent + 1);
        if (digits.size() < point)
            digits.append(point - digits.size(), '0');
        text = digits.substr(0, point) + "." + digits.substr(point);
    }
    // Trailing zeros and then a bare point are dropped: "0.00123400000000000" ends as "0.001234".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    const bool allZero = text.find_first_not_of("0.") == std::string::npos;
    // A text with no nonzero digit is given as "0", without a sign.
    return (value < 0 && !allZero) ? "-" + text : (allZero ? "0" : text);
}

} // namespace

std::string toText(double value) {
    if (std::isnan(value))
        return "NaN"; // only failure messages can meet these
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal to zero, so it is written "0" too.
    if (value == std::floor(value)) {
        if (value == 0)
            return "0";
        // Below 10^18 the value fits a long long, and to_chars gives its digits exactly.
        if (std::fabs(value) < 1e18) {
            char digits[24];
            const auto end =
                std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
            return std::string(digits, end);
        }
        // Larger whole values are written in full by %.0f, and the largest double has 309 digits,
        // within the buffer: 1e20 gives "100000000000000000000".
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        return whole;
    }
    return fractionText(value);
}

int checked16(long long value, std::string_view what) {
    // The caller forms the result in long long first, so 32767 + 1 arrives as 32768 and gives
    // "32768 in COUNTER1 overflows a 16-bit integer".
    if (value < -32768 || value > 32767)
        throw Failure(std::to_string(value) + in(what) + " overflows a 16-bit integer");
    return static_cast<int>(value);
}

double checkedDouble(double value, std::string_view what) {
    // An infinite result and a NaN both fail here.
    if (!std::isfinite(value))
        throw Failure("a result" + in(what) + " overflows the double range");
    return value;
}

double loopBound(std::string_view text, std::string_view what) {
    return toDouble(text, what);
}

} // namespace kavrell
