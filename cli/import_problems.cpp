// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_problems.h"

#include "platform/failure.h"

#include <algorithm>
#include <set>

namespace kavrell::data {

// Each problem starts on a new indented line, so throwIfAny lists them all under one heading.
void ImportProblems::inCell(int line, std::string_view column, const std::string& what) {
    list_ += "\n  " + source_ + ", line " + std::to_string(line) + ", column \"" +
             std::string(column) + "\": " + what;
}

void ImportProblems::inCsv(const std::string& what) {
    list_ += "\n  " + source_ + ": " + what;
}

void ImportProblems::throwIfAny() const {
    if (!list_.empty())
        throw Failure("Nothing was imported; the CSV has problems:" + list_);
}

// A column outside `known` counts as unknown each time it appears; a known one given again is
// reported once for each extra copy. Only known names enter `seen`, so an unknown column never
// satisfies `required`.
void ImportProblems::checkHeader(const CsvRow& header, std::span<const std::string_view> known,
                                 std::initializer_list<std::string_view> required) {
    std::set<std::string> seen;
    for (const std::string& name : header) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            inCsv("unknown column \"" + name + "\"");
        else if (!seen.insert(name).second)
            inCsv("column \"" + name + "\" given twice");
    }
    for (std::string_view name : required)
        if (!seen.count(std::string(name)))
            inCsv("the column \"" + std::string(name) + "\" is missing");
}

// When the name is absent this returns header.size(), one past the last column, so callers need
// checkHeader to have passed first.
std::size_t columnOf(const CsvRow& header, std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

} // namespace kavrell::data
