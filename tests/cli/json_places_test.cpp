// SPDX-License-Identifier: GPL-3.0-or-later
// The quick reader of the mod files' JSON gives what the full parser gives: the same values and
// the same line for every key and element, so that a message names the same place; whatever it
// does not read plainly it leaves to the parser.
#include "gamedata/json_text.h"
#include "support/json_readings.h"

#include <gtest/gtest.h>

namespace kavrell::data {
namespace {

struct JsonCase {
    std::string_view what;
    std::string text;
    bool readQuickly; // or left to the parser
};

const JsonCase kCases[] = {
    {"a change a line",
     "{\n  \"changes\": [\n    {\"unit\":0,\"name\":\"Reserve\",\"field\":\"Soft Attack\","
     "\"old\":2,\"new\":3},\n    {\"unit\":1,\"name\":\"Rusk\",\"field\":\"Name\",\"old\":"
     "[65,0,0],\"new\":\"B\"}\n  ],\n  \"appended\": []\n}\n",
     true},
    {"numbers ending their lines, which the parser reads one character past",
     "{\"a\": [\n1\n,\n-2\n,3]\n, \"b\": 4\n}", true},
    {"keys out of order, nested, with every short escape",
     "{\"z\":{\"y\":[true,false,null,{}],\"x\":[]},\"a\\\"\\\\\\b\\f\\n\\r\\t\":\"q\\/\\n\"}",
     true},
    {"UTF-8 of two, three and four bytes",
     "[\"Gro\xC3\x9F\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\"]", true},
    {"Windows line ends and -0", "{\r\n\"a\": -0,\r\n\"b\": 123456789012345678\r\n}\r\n", true},
    {"a key given twice", "{\"a\": 1,\n\"a\": 2}", false},
    {"a key with a slash", "{\"a/b\": 1, \"a\": {\"b\": 2}}", false},
    {"a \\u escape", "[\"\\u0041\"]", false},
    {"a fraction", "[1.5]", false},
    {"a number of 19 digits", "[1234567890123456789]", false},
    {"a byte order mark", "\xEF\xBB\xBF{}", false},
    {"a comma too many", "{\"a\": [1,\n2,\n]}", false},
    {"a line end in a text", "[\"a\nb\"]", false},
    {"no UTF-8", "[\"\xC0\xAF\"]", false},
    {"a surrogate in UTF-8", "[\"\xED\xA0\x80\"]", false},
    {"a leading zero", "[01]", false},
    {"text after the document", "{} x", false},
    {"nested deeper than the quick reader goes", std::string(100, '[') + std::string(100, ']'),
     false},
};

TEST(JsonPlaces, QuickReaderGivesWhatTheParserGives) {
    for (const JsonCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::readingsDiffer(c.text), "");
        const test::JsonReading quick = test::readJson(c.text, JsonPlaces::Reading::Quickest);
        const bool readQuickly = quick.places && !quick.places->readByParser();
        EXPECT_EQ(readQuickly, c.readQuickly);
    }
}

// Every byte at every place of texts of up to 17 bytes, the others plain bytes at the edges of
// what stands as it is: a text's plain bytes are counted eight at a time up to the first other.
TEST(JsonText, PlainBytesAreCountedUpToTheFirstOther) {
    constexpr std::string_view kPlainEdges = " !#[]}~";
    for (std::size_t length = 1; length <= 17; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(length, ' ');
                for (std::size_t place = 0; place < length; ++place)
                    text[place] = kPlainEdges[place % kPlainEdges.size()];
                text[at] = static_cast<char>(byte);
                const bool plain = byte >= ' ' && byte <= '~' && byte != '"' && byte != '\\';
                ASSERT_EQ(plainAsciiLength(text), plain ? length : at) << length << " " << byte;
                ASSERT_EQ(isPlainJsonText(text), plain) << length << " " << byte;
            }
}

} // namespace
} // namespace kavrell::data
