// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_folder.h"

#include "formats/purchase_table.h"
#include "platform/failure.h"

#include <system_error>

namespace kavrell {

namespace {

// No list file has this name: theirs are numbers.
constexpr std::string_view kSplitTableName = "split-table";

} // namespace

std::string ListFolder::file(int list) const {
    return inFolder(listFileName(list));
}

std::string ListFolder::splitTable() const {
    return inFolder(kSplitTableName);
}

std::string ListFolder::title() const {
    // Only a given folder is quoted; the empty path stands for the working directory.
    return folder_.empty() ? "the current folder" : "\"" + folder_.string() + "\"";
}

std::string ListFolder::inFolder(std::string_view name) const {
    // With no folder the bare name is returned, and no directory is made.
    if (folder_.empty())
        return std::string(name);
    std::error_code error;
    // This runs on every path request; a folder that already exists is no error. The error_code
    // overload turns a failure into this program's own Failure text rather than a filesystem
    // exception.
    std::filesystem::create_directories(folder_, error);
    if (error)
        throw Failure("Cannot make the folder for the list files \"" + folder_.string() +
                      "\": " + error.message() + ".");
    return (folder_ / name).string();
}

} // namespace kavrell
