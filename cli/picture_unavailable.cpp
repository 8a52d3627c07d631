// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_png.h"

#include <iostream>

namespace kavrell::data {

// This build has no Qt (the Windows build), which renders the PNG.
bool canDrawPng() {
    return false;
}

int drawPngPicture(const PictureOptions& options) {
    std::cerr << "kavrell-data: this build writes the picture as SVG only, not \"" << options.output
              << "\": give -o FILE.svg (a browser or an image editor opens it and can save it "
                 "as PNG).\n";
    return 2;
}

} // namespace kavrell::data
