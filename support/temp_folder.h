// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"

#include <filesystem>
#include <string>

namespace kavrell::test {

using kavrell::Bytes;

// A fresh folder that is the current directory while it lives, so that list files and
// relative paths land in it. It is removed with everything in it at the end.
class TempFolder {
  public:
    enum class Enter { Yes, No }; // No: a folder beside, the current directory stays
    explicit TempFolder(Enter enter = Enter::Yes);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Removes everything inside, keeping the folder.
    void empty() const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_; // the current directory before, when entered
};

// A whole file, for tests: a file that cannot be read or written is a fault of the test.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes readFile(const std::filesystem::path& path);
// The same file's bytes as text, to compare with what a program wrote or said.
[[nodiscard]] std::string readText(const std::filesystem::path& path);

} // namespace kavrell::test
