// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavrell {

// Where the full editor keeps its list files "1" to "169", and beside them the table that Read
// Files split: the current folder, or the folder the editor was given at start.
class ListFolder {
  public:
    explicit ListFolder(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    // The path of list file `list`: its bare name ("50") in the current folder, else the name
    // inside the folder, which is made first, with its parents, when it is missing. A folder
    // that cannot be made is a failure.
    [[nodiscard]] std::string file(int list) const;
    // The path of the file that keeps the table Read Files split, made alike.
    [[nodiscard]] std::string splitTable() const;
    // How the status line names the folder: "the current folder", or its path in quotes.
    [[nodiscard]] std::string title() const;

  private:
    [[nodiscard]] std::string inFolder(std::string_view name) const;

    std::filesystem::path folder_;
};

} // namespace kavrell
