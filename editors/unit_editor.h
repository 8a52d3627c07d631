// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"

#include <string>
#include <string_view>

namespace kavrell {

class ChannelTable;
class Dispatcher;
class Reporter;
class ShownRecords;
class StatusLine;
class WindowModel;
class WriteGate;
struct RecordField;
struct ControlId;

// The channel on which the unit editor holds the equipment file from Open File to Close File.
inline constexpr int kEquipmentChannel = 1;

// The unit editor: shows one unit record of the equipment file at a time in the boxes of the
// window, pages through the units, and writes, appends and copies records. Save and Replace
// ask the reporter before they write over a record that changed on disk since it was read.
class UnitEditor {
  public:
    UnitEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter, StatusLine& status,
               WriteGate& gate, ShownRecords& shown);
    void bindTo(Dispatcher& dispatcher);

    // "File Menu"
    void openFile();
    void closeFile();
    void read();
    void save();
    void create();
    // "Edit Options"
    void replace();
    // Choosing the unit
    void nextUnit();
    void previousUnit();
    void listEquipmentUnits();
    void selectUnit();
    void closeUnitList();

    // The button "Open File" is disabled exactly while the equipment file is open.
    [[nodiscard]] bool fileOpen() const;
    // The buttons as Close File leaves them, for the handlers that close every channel.
    void showFileClosed();

  private:
    void setFileBoundButtons(bool fileOpen);
    void showField(const RecordField& field, ControlId box, std::uint8_t byte);
    [[nodiscard]] int currentUnit() const;
    [[nodiscard]] Record recordFromBoxes() const;
    void rememberShown(int unit, const Record& record);
    [[nodiscard]] bool mayOverwrite(int unit, std::string_view click, const std::string& proceed);
    void writeUnit(int unit, const Record& record);
    void noteWritten(int unit);
    // "unit 12 "Ostra Tusk M3" in kavrequp.eqp", for the status line.
    [[nodiscard]] std::string unitInFile(int unit, const Record& record) const;

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    StatusLine& status_;
    WriteGate& gate_;
    ShownRecords& shown_;
};

} // namespace kavrell
