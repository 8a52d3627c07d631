// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program_settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavrell {

// What the command line of kavrell-editor.exe asks for: to start the window with these
// settings, or only a text (the help, the version, a mistake) and an exit status.
struct WindowsCommandLine {
    ProgramSettings settings;
    bool startWindow = true;
    std::string text;
    int exitStatus = 0;
};

// Reads the arguments (UTF-8, without the program's name) as the Linux editor reads its own:
// --help, --version, --list-folder[=FOLDER], --no-originals. `ownListFolder` is where
// --list-folder without a folder puts the list files.
[[nodiscard]] WindowsCommandLine readWindowsCommandLine(const std::vector<std::string>& arguments,
                                                        const std::filesystem::path& ownListFolder,
                                                        const std::string& version);

} // namespace kavrell
