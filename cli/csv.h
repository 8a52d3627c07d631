// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// CSV as RFC 4180 has it, in UTF-8: fields separated by commas, records by CRLF (a bare LF is
// taken too), a field in double quotes when it holds a comma, a quote or a line break, a quote
// inside doubled.
using CsvRow = std::vector<std::string>;

struct CsvTable {
    CsvRow header;
    std::vector<CsvRow> rows;
    std::vector<int> lines; // the line on which each row begins, for messages
};

// Reads a whole CSV text whose first record is the header. A malformed text throws Failure
// naming `source` and the line.
[[nodiscard]] CsvTable readCsv(std::string_view text, const std::string& source);

// Appends one record, quoted where needed, ended by CRLF.
void appendCsvRow(std::string& out, const CsvRow& fields);
void appendCsvField(std::string& out, std::string_view field);

} // namespace kavrell::data
