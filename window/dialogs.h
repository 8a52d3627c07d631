// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavrell {

// One entry of a file dialog's type list: what the user reads, and the names it shows.
struct FileType {
    std::string name;    // "CSV for this system's spreadsheet"
    std::string pattern; // "*.csv"
};

// Where the user chose to save, and which entry of the type list was selected then (its index
// in the list the dialog was given).
struct SaveChoice {
    std::filesystem::path path;
    int fileType = 0;
};

// What the Data menu asks of a view beyond the Reporter's messages: the system's own file
// dialogs and a report window. Each view implements it with its own widgets; the tests
// answer it from a script. Called on the thread that runs the clicks, while a menu item runs.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The system's open dialog for an existing file; nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<std::filesystem::path>
    askFileToOpen(const std::string& title, const std::vector<FileType>& types) = 0;
    // The system's save dialog, showing `suggestedName` and the first of `types` selected;
    // nothing when the user cancelled. A view asks itself before it replaces a file.
    [[nodiscard]] virtual std::optional<SaveChoice>
    askFileToSave(const std::string& title, const std::string& suggestedName,
                  const std::vector<FileType>& types) = 0;
    // A report window with `text` to read, select and copy, and only "Close" (Escape too).
    virtual void showReport(const std::string& title, const std::string& text) = 0;
    // The same window with `accept` ("Import") and "Cancel", which is the default and what
    // Escape and the close box mean. True only for `accept`.
    [[nodiscard]] virtual bool confirmReport(const std::string& title, const std::string& text,
                                             const std::string& accept) = 0;
};

} // namespace kavrell
