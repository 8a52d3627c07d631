// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver.h"
#include "program_test.h"
#include "snapshot.h"

namespace kavrell::test {

// The editor in a fresh folder, its window shown by the view under test.
class ViewContract : public ProgramTest {
  protected:
    // Clicks into a text box, selects all of it and types over it.
    void retype(ControlId box, std::string_view text) {
        view->click(box);
        view->press(Key::Home);
        view->press(Key::End, true);
        view->type(text);
    }

    void openAllAndListGame() {
        view->click(controls::openAllButton);
        view->click(controls::listUnitsInGameButton);
    }
    void showGermanTanksInThePanel() {
        view->click(controls::fullEditorButton);
        view->click(controls::readFilesButton);
        view->click(controls::Upan(4));
        view->click(controls::Uopc(1));
    }
    void enterSeparatorMode() {
        view->click(controls::openAllButton);
        view->click(controls::separateButton);
    }

    [[nodiscard]] Snapshot snapshot() const { return snapshotOf(program.window, folder.path()); }

    std::unique_ptr<ViewDriver> view = showView(program);
};

} // namespace kavrell::test
