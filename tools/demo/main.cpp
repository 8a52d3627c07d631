// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a synthetic game drive for trying the editor.
// Usage: kavrell-demo-drive <wine prefix folder> [units] [--fill-table]
// On Windows the folder stands for drive C: itself (see demo::driveFolder).

#include "demo_drive.h"

#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 2) {
#ifdef _WIN32
        std::cerr << "usage: kavrell-demo-drive <folder that stands for drive C:> [units] "
                     "[--fill-table]\n";
#else
        std::cerr << "usage: kavrell-demo-drive <wine prefix folder> [units] [--fill-table]\n";
#endif
        return 2;
    }
    kavrell::demo::DriveOptions options;
    for (int at = 2; at < argc; ++at) {
        const std::string word = argv[at];
        if (word == "--fill-table")
            options.fillTable = true;
        else
            options.units = std::stoi(word);
    }
    if (options.units < 1 || options.units > 32767) {
        std::cerr << "units must lie in 1 to 32767\n";
        return 2;
    }
    kavrell::demo::writeDrive(argv[1], options);
    for (const std::string& problem : kavrell::demo::checkDrive(argv[1]))
        std::cerr << "problem: " << problem << "\n";
    std::cout << "Demo drive written to " << argv[1] << "\n";
    return kavrell::demo::checkDrive(argv[1]).empty() ? 0 : 1;
}
