// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kavrell::data {

// The mode is set once, on the first call, through the initialisation of a function-local static;
// later calls find standard output already binary.
void writeOut(std::string_view data) {
#ifdef _WIN32
    static const int binary = _setmode(_fileno(stdout), _O_BINARY);
    (void)binary;
#endif
    std::fwrite(data.data(), 1, data.size(), stdout);
}

namespace {

constexpr std::size_t kPiece = 64 * 1024;

} // namespace

LinePrinter::LinePrinter() {
    pending_.reserve(kPiece);
}

LinePrinter::~LinePrinter() {
    writeOut(pending_);
}

void LinePrinter::print(std::string_view line) {
    pending_.append(line).append("\n");
    // The buffer is written and emptied once at least 64 KB has gathered, so a piece may overrun
    // by one line; the destructor writes whatever is left.
    if (pending_.size() >= kPiece) {
        writeOut(pending_);
        pending_.clear();
    }
}

void printLines(const std::vector<std::string>& lines) {
    LinePrinter printer;
    for (const std::string& line : lines)
        printer.print(line);
}

} // namespace kavrell::data
