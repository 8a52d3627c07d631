// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kavrell::data {

// The problems an import finds in a CSV, each with its place, so that all are reported at once
// and nothing is written while there is any. The report lists them in line order, those of the
// whole CSV first, whatever order they were found in; it lists the first hundred and counts the
// rest: a CSV of a million bad rows gives a page, not a hundred megabytes.
class ImportProblems {
  public:
    static constexpr std::size_t kListed = 100;

    explicit ImportProblems(std::string source) : source_(std::move(source)) {}

    // A problem of one cell: "mod.csv, line 3, column "Cost": ...".
    void inCell(int line, std::string_view column, const std::string& what);
    // The same for a message that quotes the whole cell, as the number rules' messages do: the
    // cell is shown as shownCell shows it.
    void inCell(int line, std::string_view column, std::string_view cell, const std::string& what);
    // A problem of the whole CSV: "mod.csv: ...".
    void inCsv(const std::string& what);
    // Throws Failure listing the problems, when there is one.
    void throwIfAny() const;
    [[nodiscard]] bool any() const { return count_ != 0; }

    // Notes every column of the header that is not among `known`, given twice, and every one of
    // `required` that is missing.
    void checkHeader(const CsvRow& header, std::span<const std::string_view> known,
                     std::initializer_list<std::string_view> required);

  private:
    void add(int line, const std::string& problem);

    std::string source_;
    std::multimap<int, std::string> listed_; // by line, the CSV's own at 0; the first hundred
    std::size_t count_ = 0;
};

// A cell as a message shows it: quotedForMessage.
[[nodiscard]] std::string shownCell(std::string_view cell);

// The position of a column in the header; the header's size when it is not there.
[[nodiscard]] std::size_t columnOf(const CsvRow& header, std::string_view name);

} // namespace kavrell::data
