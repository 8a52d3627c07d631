// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any text to the conversions. Each must return a value or raise the program's
// Failure, and what to-text writes must read back as the same value.

#include "platform/convert.h"
#include "platform/failure.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

// Runs one conversion and swallows only kavrell::Failure, so any other exception still reaches the
// fuzzer as a finding.
template <typename Convert> void returnsOrFails(Convert convert) {
    try {
        convert();
    } catch (const kavrell::Failure&) {
    }
}

void checkRoundTrip(double value) {
    if (!std::isfinite(value))
        return;
    const std::string text = kavrell::toText(value);
    const auto back = kavrell::parseNumber(text);
    check(back.has_value());
    // Whole numbers must read back exactly; other values may drift by a relative 1e-14.
    if (value == std::floor(value))
        check(*back == value);
    else
        check(std::fabs(*back - value) <= std::fabs(value) * 1e-14);
}

// toInteger must succeed exactly when the nearest integer lies in -32768..32767, and then equal
// it; under the default rounding mode, 2.5 must give 2.
void checkRounding(const std::string& text, double value) {
    try {
        const int integer = kavrell::toInteger(text);
        check(integer >= -32768 && integer <= 32767 && integer == std::nearbyint(value));
    } catch (const kavrell::Failure&) {
        check(!(std::nearbyint(value) >= -32768 && std::nearbyint(value) <= 32767));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = kavrell::parseNumber(text);
    // These conversions only have to return or fail; their values are not compared.
    returnsOrFails([&] { (void)kavrell::toDouble(text); });
    returnsOrFails([&] { (void)kavrell::toByte(text); });
    returnsOrFails([&] { (void)kavrell::toLong(text); });
    if (value && std::isfinite(*value)) {
        checkRounding(text, *value);
        checkRoundTrip(*value);
    }
    // The first eight bytes reinterpreted as a double reach NaNs, infinities and subnormals that
    // text rarely yields; checkRoundTrip skips non-finite ones.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw);
        returnsOrFails([&] { (void)kavrell::toInteger(raw); });
    }
    return 0;
}
