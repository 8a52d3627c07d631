// SPDX-License-Identifier: GPL-3.0-or-later
#include "close_all.h"

#include "fast_editor.h"
#include "platform/channels.h"
#include "unit_editor.h"
#include "window/window_model.h"

namespace kavrell {

using namespace controls;

void closeEveryChannel(WindowModel& window, ChannelTable& channels, UnitEditor& units) {
    // The channels close first, because makeButtonsFollowTheFiles decides from their state what to
    // show as closed.
    channels.closeAll();
    makeButtonsFollowTheFiles(window, channels, units);
}

void makeButtonsFollowTheFiles(WindowModel& window, const ChannelTable& channels,
                               UnitEditor& units) {
    // Only a caption that still reads "Close EXE" while no game channel is open is reset, and the
    // button that lists the game's units is disabled with it.
    if (window.text(Openkavr) == kCloseExeCaption && !channels.isOpen(kGameChannel)) {
        window.setText(Openkavr, std::string(kOpenExeCaption));
        window.setEnabled(listUnitsInGameButton, false);
    }
    if (units.fileOpen() && !channels.isOpen(kEquipmentChannel))
        units.showFileClosed();
}

} // namespace kavrell
