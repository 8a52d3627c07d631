// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace kavrell {

// What the editor is told when it starts: where the list files go and whether the game's
// originals are kept.
struct ProgramSettings {
    // The folder of the full editor's list files "1" to "169"; empty for the current folder.
    std::filesystem::path listFolder;
    // Whether the equipment file and the game executable are copied to "<name>.orig" before
    // the first change to each.
    bool keepOriginals = true;
};

} // namespace kavrell
