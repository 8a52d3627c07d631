// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/dialogs.h"

#include <windows.h>

namespace kavrell::win {

class MainWindow;

// The Data menu's dialogs in the Windows window: the system's open and save dialogs, and the
// report window, each owned by the window so that it stays in front of it and the window
// takes no input meanwhile. Until it is given its window they have no owner.
class WindowDialogs : public Dialogs {
  public:
    void setWindow(const MainWindow* window);
    std::optional<std::filesystem::path> askFileToOpen(const std::string& title,
                                                       const std::vector<FileType>& types) override;
    std::optional<SaveChoice> askFileToSave(const std::string& title,
                                            const std::string& suggestedName,
                                            const std::vector<FileType>& types) override;
    void showReport(const std::string& title, const std::string& text) override;
    bool confirmReport(const std::string& title, const std::string& text,
                       const std::string& accept) override;

  private:
    HWND owner_ = nullptr;
};

} // namespace kavrell::win
