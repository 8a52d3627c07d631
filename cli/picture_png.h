// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands.h"

namespace kavrell::data {

// The picture as PNG is the SVG rendered by Qt, which only the Linux build carries: there a
// program of its own (kavrell-data-picture) draws it, so that no other command loads Qt.

// Whether this build can write a PNG.
[[nodiscard]] bool canDrawPng();

// Draws the picture of the game executable's table into a PNG file; the exit status.
int drawPngPicture(const PictureOptions& options);

} // namespace kavrell::data
