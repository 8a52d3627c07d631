// SPDX-License-Identifier: GPL-3.0-or-later
#include "temp_folder.h"

#include <random>
#include <stdexcept>

namespace kavrell::test {

namespace fs = std::filesystem;

// Draws up to 100 random names under the system temporary directory. create_directory returns
// false when the name already exists, so a clash only draws another number. Construction throws
// only after 100 clashes in a row.
TempFolder::TempFolder(Enter enter) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("kavrell-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            if (enter == Enter::Yes) {
                // The old current directory is kept only when the folder is entered. The
                // destructor goes back only when previous_ is non-empty.
                previous_ = fs::current_path();
                fs::current_path(path_);
            }
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    // The error_code overloads keep the destructor from throwing. It leaves the folder before
    // removing it.
    std::error_code error;
    if (!previous_.empty())
        fs::current_path(previous_, error);
    fs::remove_all(path_, error);
}

void TempFolder::empty() const {
    for (const auto& entry : fs::directory_iterator(path_))
        fs::remove_all(entry.path());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::string error;
    if (!writeWholeFile(path, bytes, &error))
        throw std::runtime_error("cannot write " + path.string() + ": " + error);
}

Bytes readFile(const fs::path& path) {
    std::string error;
    std::optional<Bytes> bytes = readWholeFile(path, &error);
    if (!bytes)
        throw std::runtime_error("cannot read " + path.string() + ": " + error);
    return std::move(*bytes);
}

std::string readText(const fs::path& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace kavrell::test
