// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"

namespace kavrell {

class ChannelTable;
class Dispatcher;
class StatusLine;
class WindowModel;
class WriteGate;
struct RecordField;
struct ControlId;

// The channel on which the unit editor holds the equipment file from Open File to Close File.
inline constexpr int kEquipmentChannel = 1;

// The unit editor: shows one unit record of the equipment file at a time in the boxes of the
// window, pages through the units, and writes, appends and copies records.
class UnitEditor {
  public:
    UnitEditor(WindowModel& window, ChannelTable& channels, StatusLine& status, WriteGate& gate);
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
    // "unit 12 "Ostra Tusk M3" in kavrequp.eqp", for the status line.
    [[nodiscard]] std::string unitInFile(int unit, const Record& record) const;

    WindowModel& window_;
    ChannelTable& channels_;
    StatusLine& status_;
    WriteGate& gate_;
};

} // namespace kavrell
