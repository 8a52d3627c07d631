// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program.h"
#include "qtview/main_window.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kavrell::bench {

// A drive of test data: an equipment file and a game executable.
struct Drive {
    std::string name;
    std::filesystem::path units;
    std::filesystem::path game;
};

// The demo drive (401 units) and the largest data the formats allow (32767 units, a table
// whose 168 lists fill the 620 slots), written once into a temporary folder.
const Drive& demoDrive();
const Drive& maximalDrive();

// A click that fails or asks a question is a fault of the benchmark: it measures clicks that
// run to their end.
class SilentReporter : public Reporter {
  public:
    void failure(const std::string& message) override;
    void notice(const std::string&) override {}
    void status(const std::string&) override {}
    void standingNotice(const std::string&) override {}
    bool ask(const std::string& question, const std::string& proceed) override;
};

// The editor on its own copy of a drive, in a folder of its own that is the current
// directory, optionally with the Qt window drawing it.
class Session {
  public:
    Session(const Drive& drive, bool withView);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void click(ControlId button) { program.dispatcher.click(button); }
    void click(std::string_view button) { click(ControlId{button}); }
    void clickItem(std::string_view list, int row) { program.dispatcher.clickItem({list}, row); }
    void clickOption(std::string_view group, int member) {
        program.dispatcher.clickOption(ControlArray{group}, member);
    }
    void type(std::string_view box, const std::string& text) {
        program.window.setText({box}, text);
    }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }

  private:
    test::TempFolder folder_;

  public:
    SilentReporter reporter;
    Program program{reporter};

  private:
    std::unique_ptr<MainWindow> view_;
};

} // namespace kavrell::bench
