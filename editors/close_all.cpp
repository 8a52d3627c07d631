// SPDX-License-Identifier: GPL-3.0-or-later
#include "close_all.h"

#include "fast_editor.h"
#include "platform/channels.h"
#include "unit_editor.h"
#include "window/window_model.h"

namespace kavrell {

using namespace controls;

void closeEveryChannel(WindowModel& window, ChannelTable& channels, UnitEditor& units) {
    channels.closeAll();
    if (window.text(Openkavr) == kCloseExeCaption) {
        window.setText(Openkavr, std::string(kOpenExeCaption));
        window.setEnabled(listUnitsInGameButton, false);
    }
    if (units.fileOpen())
        units.showFileClosed();
}

} // namespace kavrell
