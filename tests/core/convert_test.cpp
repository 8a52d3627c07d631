// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.h"
#include "platform/convert.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrell {
namespace {

// A conversion applied to a text: its value, or nothing when it fails.
struct Case {
    // Printed by SCOPED_TRACE so a failing case can be found among the many.
    const char* name;
    // Deferred so that the loop can catch a throw from the conversion itself.
    std::function<double()> convert;
    // Empty means the conversion must throw Failure.
    std::optional<double> expected;
};

TEST(Conversions, FollowTheTextRuleRoundingAndRanges) {
    // A .5 rounds to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. 32767.5 rounds to 32768 and so
    // overflows 16 bits. For toByte, -0.5 rounds to 0 and passes, but -0.6 rounds to -1 and fails.
    // 255.4 gives 255, but 255.5 rounds to 256 and fails. integerPart floors: 3071/12 is about
    // 255.92, giving 255, and -2.5 gives -3. checked16 accepts 654*50+52 = 32752 and rejects
    // 655*50+32 = 32782.
    const Case cases[] = {
        {"integer 5.7", [] { return toInteger("5.7"); }, 6},
        {"integer 2.5 to even", [] { return toInteger("2.5"); }, 2},
        {"integer 3.5 to even", [] { return toInteger("3.5"); }, 4},
        {"integer -2.5 to even", [] { return toInteger("-2.5"); }, -2},
        {"integer 0.5", [] { return toInteger("0.5"); }, 0},
        {"integer with blanks", [] { return toInteger("  12  "); }, 12},
        {"integer plus sign", [] { return toInteger("+12"); }, 12},
        {"integer .5 point first", [] { return toInteger(".5"); }, 0},
        {"integer 7. point last", [] { return toInteger("7."); }, 7},
        {"integer 32767", [] { return toInteger("32767"); }, 32767},
        {"integer -32768", [] { return toInteger("-32768"); }, -32768},
        {"integer 32768 overflows", [] { return toInteger("32768"); }, std::nullopt},
        {"integer 32767.5 rounds over", [] { return toInteger("32767.5"); }, std::nullopt},
        {"integer empty", [] { return toInteger(""); }, std::nullopt},
        {"integer single blank", [] { return toInteger(" "); }, std::nullopt},
        {"integer 12a", [] { return toInteger("12a"); }, std::nullopt},
        {"integer two points", [] { return toInteger("1.2.3"); }, std::nullopt},
        {"integer sign only", [] { return toInteger("-"); }, std::nullopt},
        {"integer blank inside", [] { return toInteger("1 2"); }, std::nullopt},
        {"integer exponent", [] { return toInteger("1e3"); }, std::nullopt},
        {"integer comma", [] { return toInteger("1,5"); }, std::nullopt},
        {"byte 255", [] { return toByte("255"); }, 255},
        {"byte 255.4", [] { return toByte("255.4"); }, 255},
        {"byte 255.5", [] { return toByte("255.5"); }, std::nullopt},
        {"byte 256", [] { return toByte("256"); }, std::nullopt},
        {"byte -1", [] { return toByte("-1"); }, std::nullopt},
        {"byte -0.5", [] { return toByte("-0.5"); }, 0},
        {"byte -0.6", [] { return toByte("-0.6"); }, std::nullopt},
        {"byte 12.5", [] { return toByte("12.5"); }, 12},
        {"byte 13.5", [] { return toByte("13.5"); }, 14},
        {"long 2147483647", [] { return toLong("2147483647"); }, 2147483647},
        {"long 2147483648", [] { return toLong("2147483648"); }, std::nullopt},
        {"long 0.4", [] { return toLong("0.4"); }, 0},
        {"double 0.4", [] { return toDouble("0.4"); }, 0.4},
        {"double empty", [] { return toDouble(""); }, std::nullopt},
        {"integer part 3071/12", [] { return integerPart(3071.0 / 12); }, 255},
        {"integer part 3072/12", [] { return integerPart(3072.0 / 12); }, 256},
        {"integer part -2.5", [] { return integerPart(-2.5); }, -3},
        {"16-bit 127*256+255", [] { return checked16(127 * 256 + 255); }, 32767},
        {"16-bit 128*256", [] { return checked16(128 * 256); }, std::nullopt},
        {"16-bit 654*50+52", [] { return checked16(654 * 50 + 52); }, 32752},
        {"16-bit 655*50+32", [] { return checked16(655 * 50 + 32); }, std::nullopt},
        {"loop bound -1", [] { return loopBound("-1"); }, -1},
        {"loop bound empty", [] { return loopBound(""); }, std::nullopt},
    };
    // Each case either compares its value or expects Failure. Any other exception type fails the
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(c.convert(), *c.expected);
        } else {
            EXPECT_THROW(c.convert(), Failure);
        }
    }
}

// Whole values print without a point, and -0.0 prints as "0". About 15 significant digits are
// kept, so 0.1+0.2 prints as "0.3" and 1/3 as fifteen 3s. Very small and very large values are
// written out in full, with no exponent.
TEST(Conversions, ToTextWritesTheNumberRule) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-1, "-1"},
        {307, "307"},
        {14, "14"},
        {3.3, "3.3"},
        {-0.5, "-0.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {1e-5, "0.00001"},
        {-0.0, "0"},
        {123456.75, "123456.75"},
        {1e15, "1000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(toText(value), text) << value;
    // A value converted from text and then increased still prints as a plain integer.
    EXPECT_EQ(toText(toDouble("13") + 1), "14");
}

TEST(Conversions, ToTextReadsBackAsTheSameValue) {
    const double values[] = {0.4, 5.7, -2.25, 1.0 / 7, 12345.678901234, 9.87654321e-7, 3060};
    for (double value : values) {
        const double back = toDouble(toText(value));
        // The tolerance is relative, about 1e-14 of the value, so 0 must come back exactly.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << toText(value);
    }
}

TEST(Conversions, FailureNamesTheValueAndTheField) {
    try {
        (void)toByte("abc", "Soft Attack");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        // The message quotes the text and names the field passed as the second argument.
        EXPECT_STREQ(failure.what(), "\"abc\" in Soft Attack is not a number");
    }
}

// toByte reads one to three plain digits itself, for speed; every such text, and each of its
// neighbours that is no plain digit, gives what the text rule gives, value or message.
TEST(Conversions, TheQuickWayToAByteAgreesWithTheTextRule) {
    // Turns either the byte's decimal or the failure's message into one string, so the quick path
    // and the text rule must agree in both outcomes.
    const auto outcome = [](const std::function<std::uint8_t()>& convert) {
        try {
            return std::to_string(convert());
        } catch (const Failure& failure) {
            return std::string(failure.what());
        }
    };
    // '/' and ':' are the characters just before '0' and just after '9', the edges of a
    // plain-digit check. The others are blanks, signs, a point and a letter around a digit.
    std::vector<std::string> texts{"", "/", ":", "1/", "1:", " 1", "1 ", "+1", "-0", "2.5", "a"};
    // Every value from 0 to 999 is included, so 256 to 999 must fail with the same message. Values
    // below 100 are also given zero-padded to three digits, for example "005" and "099".
    for (int value = 0; value < 1000; ++value) {
        texts.push_back(std::to_string(value));
        if (value < 100)
            texts.push_back((value < 10 ? "00" : "0") + std::to_string(value));
    }
    for (const std::string& text : texts)
        EXPECT_EQ(outcome([&] { return toByte(text, "Move"); }),
                  outcome([&] { return byteByTheTextRule(text, "Move"); }))
            << "\"" << text << "\"";
}

// A quoted text in a message shows its control characters and is cut when long.
TEST(Conversions, AMessageQuotesATextReadably) {
    EXPECT_EQ(quotedForMessage(std::string("a\0b\n\x01\x7F\xC2\x81", 8)),
              "\"a\\0b\\n\\x01\\x7F\\u0081\"");
    // Exactly 40 characters are shown whole. Past that, the text is cut to 40, followed by "..."
    // and the full count.
    EXPECT_EQ(quotedForMessage(std::string(41, 'x')),
              "\"" + std::string(40, 'x') + "...\" (41 characters)");
    EXPECT_EQ(quotedForMessage(std::string(40, 'x')), "\"" + std::string(40, 'x') + "\"");
}

// Byte 0 is left out. Each of 1 to 255 must map to one character and encode back to itself, and a
// text of such characters has none that the set does not hold.
TEST(CharacterSet, EveryByteFrom1To255RoundTrips) {
    for (int byte = 1; byte <= 255; ++byte) {
        const std::string character = byteCharacter(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(characterCount(character), 1u) << byte;
        EXPECT_EQ(encodeText(character), std::vector<std::uint8_t>{static_cast<std::uint8_t>(byte)})
            << byte;
        EXPECT_EQ(firstCharacterNotHeld("a" + character), std::nullopt) << byte;
    }
    EXPECT_EQ(firstCharacterNotHeld("Tiger \xE2\x82\xAC \xE6\x97\xA5 \xE4\xB8\xAD"),
              "\xE6\x97\xA5"); // the euro sign is held, the first CJK character is not
    EXPECT_EQ(byteCharacter(0x80), "\xE2\x82\xAC");                        // the euro sign
    EXPECT_EQ(byteCharacter(0xE9), "\xC3\xA9");                            // e acute
    EXPECT_EQ(encodeText("\xE4\xB8\xAD"), std::vector<std::uint8_t>{'?'}); // not in the set
}

} // namespace
} // namespace kavrell
