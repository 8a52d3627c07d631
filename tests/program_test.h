// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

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
    void click(std::string_view name, int index = -1) { program.dispatcher.click({name, index}); }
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

} // namespace kavrell::test
