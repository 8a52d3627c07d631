// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// Writes data to standard output byte for byte: on Windows standard output would otherwise turn
// each line end of a CSV's CRLF into CR CR LF.
void writeOut(std::string_view data);

// Writes each line, ended by a line feed.
void printLines(const std::vector<std::string>& lines);

} // namespace kavrell::data
