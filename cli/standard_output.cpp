// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kavrell::data {

void writeOut(std::string_view data) {
#ifdef _WIN32
    static const int binary = _setmode(_fileno(stdout), _O_BINARY);
    (void)binary;
#endif
    std::fwrite(data.data(), 1, data.size(), stdout);
}

void printLines(const std::vector<std::string>& lines) {
    // One buffer of the right size: a dry run may print a line for each of thousands of units.
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines)
        out.append(line).append("\n");
    writeOut(out);
}

} // namespace kavrell::data
