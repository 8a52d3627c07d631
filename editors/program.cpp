// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "close_all.h"

namespace kavrell {

Program::Program(Reporter& reporter, const ProgramSettings& settings)
    : dispatcher(window, channels, reporter), status(reporter),
      originals(channels, status, settings.keepOriginals),
      units(window, channels, status, originals),
      full(window, channels, reporter, status, units, originals, ListFolder(settings.listFolder)),
      fast(window, channels, status, units, originals) {
    units.bindTo(dispatcher);
    full.bindTo(dispatcher);
    fast.bindTo(dispatcher);
    dispatcher.onAfterAction([this](bool failed) {
        if (failed)
            makeButtonsFollowTheFiles(window, channels, units);
        status.tell(failed, fast.standingNotice());
    });
}

} // namespace kavrell
