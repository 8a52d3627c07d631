// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_problems.h"

#include "platform/charset.h"
#include "platform/failure.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace kavrell::data {

std::string shownCell(std::string_view cell) {
    return quotedForMessage(cell);
}

// A problem found later on an earlier line takes the place of the last one listed.
void ImportProblems::add(int line, const std::string& problem) {
    // Counts every problem, including those dropped from the list, so that throwIfAny can say how
    // many it left out.
    ++count_;
    // Keeps the kListed problems with the lowest lines. When the list is full, a problem on the
    // last listed line or a later one is dropped, so on a tie the one found first stays. Otherwise
    // it is inserted and the highest entry is erased.
    if (listed_.size() == kListed && line >= std::prev(listed_.end())->first)
        return;
    listed_.emplace(line, withControlsWrittenOut(problem));
    if (listed_.size() > kListed)
        listed_.erase(std::prev(listed_.end()));
}

void ImportProblems::inCell(int line, std::string_view column, const std::string& what) {
    add(line, source_ + ", line " + std::to_string(line) + ", column \"" + std::string(column) +
                  "\": " + what);
}

void ImportProblems::inCell(int line, std::string_view column, std::string_view cell,
                            const std::string& what) {
    // Only the first occurrence of the cell in quotes is rewritten, into the form that shownCell
    // gives.
    std::string shortened = what;
    const std::string whole = "\"" + std::string(cell) + "\"";
    if (const std::size_t at = shortened.find(whole); at != std::string::npos)
        shortened.replace(at, whole.size(), shownCell(cell));
    inCell(line, column, shortened);
}

void ImportProblems::inCsv(const std::string& what) {
    add(0, source_ + ": " + what);
}

void ImportProblems::throwIfAny() const {
    if (count_ == 0)
        return;
    std::string list;
    for (const auto& [line, problem] : listed_)
        list += "\n  " + problem;
    std::string more;
    if (count_ > kListed)
        more = "\n  and " + std::to_string(count_ - kListed) + " more problems";
    throw Failure(
        "Nothing was imported; the CSV has " +
        (count_ == 1 ? std::string("a problem:") : std::to_string(count_) + " problems:") + list +
        more);
}

void ImportProblems::checkHeader(const CsvRow& header, std::span<const std::string_view> known,
                                 std::initializer_list<std::string_view> required) {
    // Holds only known names, so an empty or unknown column is never counted as present. A
    // required name that is not among the known ones is therefore always reported missing.
    std::set<std::string> seen;
    for (std::size_t at = 0; at < header.size(); ++at) {
        const std::string& name = header[at];
        if (name.empty())
            inCsv("column " + std::to_string(at + 1) + " of the header has no name");
        else if (std::find(known.begin(), known.end(), name) == known.end())
            inCsv("unknown column " + shownCell(name));
        else if (!seen.insert(name).second)
            inCsv("column \"" + name + "\" given twice");
    }
    for (std::string_view name : required)
        if (!seen.count(std::string(name)))
            inCsv("the column \"" + std::string(name) + "\" is missing");
}

// Gives header.size() when no column has that name.
std::size_t columnOf(const CsvRow& header, std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

} // namespace kavrell::data
