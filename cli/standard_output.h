// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// Writes data to standard output byte for byte: on Windows standard output would otherwise turn
// each line end of a CSV's CRLF into CR CR LF.
void writeOut(std::string_view data);

// Writes lines as they come, each ended by a line feed, a piece of 64 KB at a time: a dry run
// may print a line for each of thousands of units, and one buffer for them all would be
// megabytes of fresh memory. What is left is written at the end.
class LinePrinter {
  public:
    LinePrinter();
    ~LinePrinter();
    LinePrinter(const LinePrinter&) = delete;
    LinePrinter& operator=(const LinePrinter&) = delete;
    void print(std::string_view line);

  private:
    std::string pending_;
};

// Writes each line, ended by a line feed.
void printLines(const std::vector<std::string>& lines);

} // namespace kavrell::data
