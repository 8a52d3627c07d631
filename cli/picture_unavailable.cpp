// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include <iostream>

namespace kavrell::data {

// This build has no Qt (the Windows build), and the picture is drawn with Qt's painter.
int drawPicture(const PictureOptions&) {
    std::cerr << "kavrell-data: this build cannot draw pictures: the picture command needs Qt, "
                 "which it was built without. Use the Linux build for pictures.\n";
    return 2;
}

} // namespace kavrell::data
