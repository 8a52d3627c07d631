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
    // Written a piece at a time: a dry run may print a line for each of thousands of units, and
    // one buffer for them all would be megabytes of fresh memory.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string out;
    out.reserve(kPiece);
    for (const std::string& line : lines) {
        out.append(line).append("\n");
        if (out.size() >= kPiece) {
            writeOut(out);
            out.clear();
        }
    }
    writeOut(out);
}

} // namespace kavrell::data
