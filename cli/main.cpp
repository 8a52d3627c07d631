// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data: the units and purchase lists of the game's files as CSV and JSON, imports with
// validation, a check of a game's data, a diff of two versions, and a picture of the table.

#include "command_line.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/wide_text.h"

#include <windows.h>
#endif

namespace {

// The arguments after the program's name, as UTF-8. Windows hands a program's narrow arguments
// over in its ANSI code page, which cannot hold every name, so there they are taken from the
// wide command line.
std::vector<std::string> utf8Arguments(int argc, char* argv[]) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int at = 1; at < count; ++at)
        arguments.push_back(kavrell::utf8Text(wide[at]));
    LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    return kavrell::data::runCommandLine(utf8Arguments(argc, argv));
}
