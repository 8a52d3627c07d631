// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data_menu.h"
#include "fast_editor.h"
#include "full_editor.h"
#include "platform/channels.h"
#include "program_settings.h"
#include "shown_records.h"
#include "status_line.h"
#include "unit_editor.h"
#include "window/dialogs.h"
#include "window/dispatcher.h"
#include "window/window_model.h"
#include "write_gate.h"

#include <optional>

namespace kavrell {

// The whole editor without its display: the window model, the channels, and the three
// editors with their handlers bound to the controls.
class Program {
  public:
    // Without dialogs (no display) the Data menu's items run nothing.
    explicit Program(Reporter& reporter, const ProgramSettings& settings = {});
    // With the view's file dialogs and report window, for the Data menu.
    Program(Reporter& reporter, Dialogs& dialogs, const ProgramSettings& settings = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WindowModel window;
    ChannelTable channels;
    // The records the unit editor's boxes were filled from, for Save's and Replace's question.
    ShownRecords shownRecords;
    Dispatcher dispatcher;
    StatusLine status;
    WriteGate gate;
    UnitEditor units;
    FullEditor full;
    FastEditor fast;
    // Only with the view's dialogs.
    std::optional<DataMenu> data;
};

} // namespace kavrell
