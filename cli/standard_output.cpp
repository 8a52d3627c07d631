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
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    writeOut(out);
}

} // namespace kavrell::data
