// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick reader of JSON against the full parser: both must give the same values, keys and
// lines, and the same messages, for a text the quick reader reads. Header-only, for the tests
// and the fuzz targets that link the game data.

#include "gamedata/json_places.h"
#include "platform/failure.h"

#include <memory>
#include <string>
#include <string_view>

namespace kavrell::test {

// What a reading of the text gives: its values, or the message it fails with.
struct JsonReading {
    std::unique_ptr<data::JsonPlaces> places;
    std::string failure;
};

inline JsonReading readJson(std::string_view text, data::JsonPlaces::Reading reading) {
    try {
        return {std::make_unique<data::JsonPlaces>(text, "\"t.json\"", reading), {}};
    } catch (const Failure& failure) {
        return {nullptr, failure.what()};
    }
}

// The message a reader gives for a value taken as what it is not (a text, a small number).
inline std::string refusals(const data::JsonPlaces& places, const data::JsonPlaces::Value& value) {
    std::string said;
    for (const auto& refuse :
         {+[](const data::JsonPlaces&json, data::JsonPlaces::Node node) { (void)json.text(node); },
          +[](const data::JsonPlaces&json, data::JsonPlaces::Node node) {
              (void)json.integer(node, 0, 9);
          }}) {
        try {
            refuse(places, {&value});
        } catch (const Failure& failure) {
            said += std::string(failure.what()) + "\n";
        }
    }
    return said;
}

// The first difference between two readings' values at `pointer`, or nothing.
inline std::string differenceOf(const data::JsonPlaces& quick, const data::JsonPlaces::Value& a,
                                const data::JsonPlaces& parsed, const data::JsonPlaces::Value& b) {
    const std::string where = data::JsonPlaces::pointerOf({&a});
    if (a.kind != b.kind || a.key != b.key || a.index != b.index || a.truth != b.truth ||
        a.whole != b.whole || a.number() != b.number() || a.text() != b.text() ||
        a.children().size() != b.children().size())
        return "the value at \"" + where + "\" differs";
    if (a.line != b.line)
        return "\"" + where + "\" is on line " + std::to_string(a.line) + ", the parser says " +
               std::to_string(b.line);
    if (refusals(quick, a) != refusals(parsed, b))
        return "the messages for \"" + where + "\" differ: " + refusals(quick, a) + " against " +
               refusals(parsed, b);
    for (std::size_t at = 0; at < a.children().size(); ++at)
        if (std::string found = differenceOf(quick, *a.children()[at], parsed, *b.children()[at]);
            !found.empty())
            return found;
    return {};
}

// The first difference between the quick reading of a text and the full parser's, or nothing.
inline std::string readingsDiffer(std::string_view text) {
    const JsonReading quick = readJson(text, data::JsonPlaces::Reading::Quickest);
    const JsonReading parsed = readJson(text, data::JsonPlaces::Reading::ParserOnly);
    if (!quick.places || !parsed.places)
        return quick.failure == parsed.failure ? "" : "they fail differently";
    if (quick.places->readByParser())
        return {}; // the quick reader left it to the parser
    return differenceOf(*quick.places, *quick.places->root().value, *parsed.places,
                        *parsed.places->root().value);
}

} // namespace kavrell::test
