/*
 * Creates a folder with a random name under the system's temporary directory and makes it the
 * current directory. On destruction it returns to the previous directory and deletes the folder
 * with everything in it. writeFile and readFile move whole files as raw bytes.
 */
#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kavrell::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() : previous_(fs::current_path()) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("kavrell-test-" + std::to_string(random()));
        // create_directory returns false when the name is already taken, and then another random
        // name is tried, up to 100 times.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            fs::current_path(path_);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The folder is left before it is removed. The error_code overloads keep the destructor from
    // throwing.
    fs::current_path(previous_, error);
    fs::remove_all(path_, error);
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kavrell::test
