// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_folder.h"

#include "formats/purchase_table.h"
#include "platform/failure.h"

#include <system_error>

namespace kavrell {

std::string ListFolder::file(int list) const {
    if (folder_.empty())
        return listFileName(list);
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        throw Failure("Cannot make the folder for the list files \"" + folder_.string() +
                      "\": " + error.message() + ".");
    return (folder_ / listFileName(list)).string();
}

} // namespace kavrell
