// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_png.h"

#include <filesystem>
#include <iostream>
#include <vector>

#include <unistd.h>

namespace kavrell::data {

namespace {

namespace fs = std::filesystem;

// The drawing program: beside this one in a build folder, in the library folder of an
// installation (which may have been moved as a whole).
fs::path pictureProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path beside = self.parent_path() / "kavrell-data-picture";
    if (fs::exists(beside, error))
        return beside;
    return self.parent_path() / ".." / KAVRELL_LIBEXEC_DIR / "kavrell-data" /
           "kavrell-data-picture";
}

} // namespace

bool canDrawPng() {
    return true;
}

int drawPngPicture(const PictureOptions& options) {
    const std::string program = pictureProgram().string();
    std::vector<std::string> words{program, "-o", options.output};
    if (!options.game.empty()) {
        words.push_back("--"); // a path that begins with a dash is no option
        words.push_back(options.game);
    }
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    std::cerr << "kavrell-data: cannot start the drawing program \"" << program << "\"\n";
    return 2;
}

} // namespace kavrell::data
