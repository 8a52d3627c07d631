// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "close_all.h"

namespace kavrell {

// Members are built in declaration order: window, channels, shownRecords, dispatcher, status,
// gate, units, full, fast. Each one is therefore built before the members that take it by
// reference.
Program::Program(Reporter& reporter, const ProgramSettings& settings)
    : dispatcher(window, channels, reporter), status(reporter),
      gate(channels, reporter, status, settings.keepOriginals),
      units(window, channels, reporter, status, gate, shownRecords),
      full(window, channels, reporter, status, units, gate, ListFolder(settings.listFolder)),
      fast(window, channels, status, units, gate) {
    units.bindTo(dispatcher);
    full.bindTo(dispatcher);
    fast.bindTo(dispatcher);
    // After every action, a failed one re-matches the buttons to the files now open. The status
    // line is then told the outcome together with the fast editor's standing notice.
    dispatcher.onAfterAction([this](bool failed) {
        if (failed)
            makeButtonsFollowTheFiles(window, channels, units);
        status.tell(failed, fast.standingNotice());
    });
}

Program::Program(Reporter& reporter, Dialogs& dialogs, const ProgramSettings& settings)
    : Program(reporter, settings) {
    // The Data menu is built last, because it takes the editors that the delegated constructor has
    // already built.
    data.emplace(window, channels, reporter, dialogs, status, units, fast, full,
                 settings.keepOriginals);
    data->bindTo(dispatcher);
}

} // namespace kavrell
