// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target once on each file named on the command line, or in each folder named
// there: the regression inputs of the fuzzers, replayed by the ordinary test suite.

#include "platform/whole_file.h"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& file) {
    const kavrell::Bytes bytes = kavrell::readWholeFile(file).value();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char* argv[]) {
    // A target may change the current folder: the inputs are named in full before the first of
    // them runs.
    std::vector<std::filesystem::path> paths;
    for (int at = 1; at < argc; ++at)
        paths.push_back(std::filesystem::absolute(argv[at]));
    int replayed = 0;
    for (const std::filesystem::path& path : paths) {
        if (!std::filesystem::exists(path)) {
            std::cout << "no input at " << path.string() << "\n";
            return 1;
        }
        if (!std::filesystem::is_directory(path)) {
            replay(path);
            ++replayed;
            continue;
        }
        int inFolder = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().filename() != ".keep") {
                replay(entry.path());
                ++inFolder;
            }
        if (inFolder == 0)
            std::cout << "no inputs in " << path.string() << "\n";
        replayed += inFolder;
    }
    std::cout << replayed << " passed, 0 failed\n";
    // Nothing replayed at all means the folders were named wrong, not that all is well.
    return replayed > 0 ? 0 : 1;
}
