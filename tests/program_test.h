// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kavrell::test {

// The editor without a display, in a fresh current folder, with its two path boxes naming
// "units.eqp" and "game.exe" there.
class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(const ProgramSettings& settings = {})
        : program(reporter, reporter, settings) {
        program.window.setText({"filepath"}, "units.eqp");
        program.window.setText({"KAVREXE"}, "game.exe");
        program.dispatcher.onEnd([this](int status) { exitStatus = status; });
    }

    WindowModel& window() { return program.window; }
    void click(ControlId id) { program.dispatcher.click(id); }
    void click(std::string_view name, int index = -1) { click({name, index}); }
    void clickItem(std::string_view list, int row) { program.dispatcher.clickItem({list}, row); }
    void type(std::string_view box, std::string text, int index = -1) {
        program.window.setText({box, index}, std::move(text));
    }
    [[nodiscard]] const std::string& text(std::string_view name, int index = -1) {
        return program.window.text({name, index});
    }
    [[nodiscard]] bool failed() const { return !reporter.failures.empty(); }

    TempFolder folder;
    RecordingReporter reporter;
    Program program;
    int exitStatus = -1;
};

// A control's name as the views and the tab chain show it: "UNAME", or "WART(3)".
[[nodiscard]] inline std::string shownName(ControlId id) {
    return std::string(id.name) + (id.index >= 0 ? "(" + std::to_string(id.index) + ")" : "");
}

} // namespace kavrell::test

namespace kavrell {

// Names a control in a failing expectation.
inline std::ostream& operator<<(std::ostream& out, const ControlId& id) {
    return out << test::shownName(id);
}

} // namespace kavrell
