// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "close_all.h"

namespace kavrell {

Program::Program(Reporter& reporter, const ProgramSettings& settings)
    : dispatcher(window, channels, reporter), originals(channels, reporter, settings.keepOriginals),
      units(window, channels, originals),
      full(window, channels, reporter, units, originals, ListFolder(settings.listFolder)),
      fast(window, channels, units, originals) {
    units.bindTo(dispatcher);
    full.bindTo(dispatcher);
    fast.bindTo(dispatcher);
    dispatcher.onHandled([this](bool failed) {
        if (failed)
            makeButtonsFollowTheFiles(window, channels, units);
    });
}

} // namespace kavrell
