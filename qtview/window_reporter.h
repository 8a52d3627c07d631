// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/dialogs.h"
#include "window/reporter.h"

namespace kavrell {

class MainWindow;

// What the editors tell the user, in the Qt window: failures and notices in message boxes and
// the question in a message box, each titled with the window's caption, and the status line
// and the standing notice in the window's status line. Until it is given its window it shows
// the boxes without a parent and drops the status line. For the Data menu: Qt's file dialogs
// and the report window.
class WindowReporter : public Reporter, public Dialogs {
  public:
    void setWindow(MainWindow* window) { window_ = window; }
    void failure(const std::string& message) override;
    void notice(const std::string& message) override;
    void status(const std::string& line) override;
    void standingNotice(const std::string& text) override;
    bool ask(const std::string& question, const std::string& proceed) override;
    std::optional<std::filesystem::path> askFileToOpen(const std::string& title,
                                                       const std::vector<FileType>& types) override;
    std::optional<SaveChoice> askFileToSave(const std::string& title,
                                            const std::string& suggestedName,
                                            const std::vector<FileType>& types) override;
    void showReport(const std::string& title, const std::string& text) override;
    bool confirmReport(const std::string& title, const std::string& text,
                       const std::string& accept) override;

  private:
    MainWindow* window_ = nullptr;
};

} // namespace kavrell
