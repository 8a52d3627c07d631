// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace kavrell::data {

bool isPlainJsonText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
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
