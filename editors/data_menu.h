// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/dialogs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavrell {

namespace data {
class CsvImport;
class CsvInput;
} // namespace data

class ChannelTable;
class Dispatcher;
class FastEditor;
class FullEditor;
class Reporter;
class StatusLine;
class UnitEditor;
class WindowModel;

// The Data menu: kavrell-data's work on the game files that the two path boxes name, found as
// the boxes find them. Export writes the units or the purchase lists as a CSV in the shape the
// save dialog's file type says; Import shows what a CSV would change (or every problem of it)
// and writes only on "Import", as kavrell-data writes; Check and Compare only read. Each says
// its outcome on the status line. Make Mod writes a mod of the changes against the files'
// originals; Apply Mod shows what a mod would change (or its conflicts) and writes only on
// "Apply", as kavrell-data mod apply writes.
class DataMenu {
  public:
    DataMenu(WindowModel& window, ChannelTable& channels, Reporter& reporter, Dialogs& dialogs,
             StatusLine& status, UnitEditor& units, FastEditor& fast, FullEditor& full,
             bool keepOriginals);
    void bindTo(Dispatcher& dispatcher);

    void exportUnits();
    void exportLists();
    void importUnits();
    void importLists();
    void checkGameFiles();
    void compareWithOriginals();
    void makeModOfChanges();
    void applyMod();

  private:
    [[nodiscard]] bool confirmAndWrite(const std::string& title, const std::string& sourceName,
                                       data::CsvInput& csv, data::CsvImport& import,
                                       std::string_view holder);
    // Where the reads' warnings go: a notice each.
    void warn(const std::string& message);
    // After an import into the equipment file: the boxes show the shown unit anew when the
    // import changed it, and the unit list its names.
    void showImportedUnits(const std::string& onDisk, std::span<const std::uint8_t> before,
                           std::span<const std::uint8_t> after);
    // After an import into the game executable: the list of units in the game anew.
    void showImportedLists();

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    Dialogs& dialogs_;
    StatusLine& status_;
    UnitEditor& units_;
    FastEditor& fast_;
    FullEditor& full_;
    bool keepOriginals_;
};

} // namespace kavrell
