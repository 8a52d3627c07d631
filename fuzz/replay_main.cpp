// Runs a fuzz target once on each file named on the command line, or in each folder named
// there: the regression inputs of the fuzzers, replayed by the ordinary test suite.

#include "platform/whole_file.h"

#include <cstdint>
#include <filesystem>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& file) {
    const kavrell::Bytes bytes = kavrell::readWholeFile(file).value();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char* argv[]) {
    int replayed = 0;
    for (int at = 1; at < argc; ++at) {
        const std::filesystem::path path = argv[at];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file() && entry.path().filename() != ".keep") {
                    replay(entry.path());
                    ++replayed;
                }
        } else {
            replay(path);
            ++replayed;
        }
    }
    std::cout << replayed << " passed, 0 failed\n";
    return 0;
}
