// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

namespace kavrell {

// The look of the old window: the classic style, whose frames carry their caption in the top
// edge, and one small sans-serif font for every control, so that every caption fits.
void applyClassicLook(QApplication& application);

} // namespace kavrell
