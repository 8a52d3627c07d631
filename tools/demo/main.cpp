// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a synthetic game drive for trying the editor.
// Usage: kavrell-demo-drive <wine prefix folder> [units] [--fill-table]
// On Windows the folder stands for drive C: itself (see demo::driveFolder).

#include "demo_drive.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

#ifdef _WIN32
constexpr const char* kFolder = "The folder that stands for drive C:";
#else
constexpr const char* kFolder = "The Wine prefix whose drive C: gets the game's files";
#endif

} // namespace

int main(int argc, char* argv[]) {
    CLI::App app("Writes a synthetic game drive for trying the editor.", "kavrell-demo-drive");
    std::string folder;
    kavrell::demo::DriveOptions options;
    app.add_option("FOLDER", folder, kFolder)->required();
    app.add_option("UNITS", options.units, "The unit records, unit 0 included")
        ->check(CLI::Range(1, 32767))
        ->capture_default_str();
    app.add_flag("--fill-table", options.fillTable, "Lists that fill all 620 slots, with no tail");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    kavrell::demo::writeDrive(folder, options);
    const std::vector<std::string> problems = kavrell::demo::checkDrive(folder);
    for (const std::string& problem : problems)
        std::cerr << "problem: " << problem << "\n";
    std::cout << "Demo drive written to " << folder << "\n";
    return problems.empty() ? 0 : 1;
}
