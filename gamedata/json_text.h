// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace kavrell::data {

// JSON values appended to a text as nlohmann's compact dump() writes them, without building a
// document: a mod of every unit is a million values.

// Whether a text stands in quotes as it is: printable ASCII without a quote or a backslash.
[[nodiscard]] bool isPlainJsonText(std::string_view text);
// How many of a text's first bytes are such.
[[nodiscard]] std::size_t plainAsciiLength(std::string_view text);
// A text in quotes, escaped as dump() escapes it; throws nlohmann's type_error where dump() does
// (a text that is no UTF-8).
void appendJsonText(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, long long number);
// `"key":` as an object member begins in compact form.
void appendJsonKey(std::string& out, std::string_view key);

} // namespace kavrell::data
