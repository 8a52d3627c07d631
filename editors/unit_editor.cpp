// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_editor.h"

#include "formats/byte_source.h"
#include "game_executable.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "platform/failure.h"
#include "record_boxes.h"
#include "status_line.h"
#include "window/dispatcher.h"
#include "write_gate.h"

namespace kavrell {

using namespace controls;

namespace {

// The buttons that need the equipment file, and whether each is enabled while it is open.
struct FileBoundButton {
    ControlId button;
    bool enabledWhileOpen;
};

constexpr FileBoundButton kFileBoundButtons[] = {
    {openfile, false}, {Closefile, true}, {Readfile, true},
    {SAVEUN, true},    {CREATEUN, true},  {REPUN, true},
    {nextun, true},    {prevun, true},    {listEquipmentUnitsButton, true},
};

void checkUnitHasPlace(int unit) {
    if (recordOffset(unit) < 0)
        throw Failure("Unit " + std::to_string(unit) + " has no record: unit numbers start at 0");
}

} // namespace

UnitEditor::UnitEditor(WindowModel& window, ChannelTable& channels, StatusLine& status,
                       WriteGate& gate)
    : window_(window), channels_(channels), status_(status), gate_(gate) {}

void UnitEditor::bindTo(Dispatcher& dispatcher) {
    dispatcher.bind(openfile, [this] { openFile(); });
    dispatcher.bind(Closefile, [this] { closeFile(); });
    dispatcher.bind(Readfile, [this] { read(); });
    dispatcher.bind(SAVEUN, [this] { save(); });
    dispatcher.bind(CREATEUN, [this] { create(); });
    dispatcher.bind(REPUN, [this] { replace(); });
    dispatcher.bind(nextun, [this] { nextUnit(); });
    dispatcher.bind(prevun, [this] { previousUnit(); });
    dispatcher.bind(listEquipmentUnitsButton, [this] { listEquipmentUnits(); });
    dispatcher.bind(ULISTER, [this] { selectUnit(); });
    dispatcher.bind(closeUnitListButton, [this] { closeUnitList(); });
}

bool UnitEditor::fileOpen() const {
    return !window_.enabled(openfile);
}

void UnitEditor::setFileBoundButtons(bool fileOpen) {
    for (const FileBoundButton& bound : kFileBoundButtons)
        window_.setEnabled(bound.button, fileOpen == bound.enabledWhileOpen);
}

void UnitEditor::showFileClosed() {
    setFileBoundButtons(false);
    // Listing the game's slots shows unit names, which need the equipment file.
    window_.setEnabled(listUnitsInGameButton, false);
}

// ---- Opening and reading

void UnitEditor::openFile() {
    setFileBoundButtons(true);
    channels_.open(kEquipmentChannel, window_.text(filepath), kEquipmentFile);
    checkIsEquipmentFileOn(channels_, kEquipmentChannel);
    if (window_.value(MAXCHK) == 1) {
        ChannelBytes file(channels_, kEquipmentChannel);
        window_.setText(MAXUN, toText(checked16(readCount(file) - 1LL, "the unit count")));
    }
    read();
}

void UnitEditor::closeFile() {
    showFileClosed();
    channels_.close(kEquipmentChannel);
}

int UnitEditor::currentUnit() const {
    return toInteger(window_.text(COUNTER1), "Unit Number");
}

// The unit number is taken before the name box is cleared, so that a number that fails
// leaves every box as it was.
void UnitEditor::read() {
    const int unit = currentUnit();
    checkUnitHasPlace(unit);
    window_.setText(UNAME, "");
    const bool frozen = window_.value(FRSTS) == 1;
    ChannelBytes file(channels_, kEquipmentChannel);
    for (const FieldBox& shown : fieldBoxes()) {
        if (frozen && shown.field.frozen)
            continue;
        showField(shown.field, shown.box, file.readByte(recordOffset(unit) + shown.field.offset));
    }
    window_.setText(UNAME, readUnitName(file, unit));
}

void UnitEditor::showField(const RecordField& field, ControlId box, std::uint8_t byte) {
    if (field.rule == FieldRule::ClassCode)
        window_.setText(kClassTextBox, std::string(classText(byte)));
    window_.setText(box, toText(shownValue(field, byte)));
}

// ---- Choosing the unit

void UnitEditor::nextUnit() {
    const double unit = toDouble(window_.text(COUNTER1), "Unit Number");
    window_.setText(COUNTER1, toText(checkedDouble(unit + 1)));
    read();
}

// Stops at unit 1: unit 0 is reached only by typing it.
void UnitEditor::previousUnit() {
    const double unit = toDouble(window_.text(COUNTER1), "Unit Number");
    if (unit > 1)
        window_.setText(COUNTER1, toText(unit - 1));
    read();
}

// Entry k of the list is unit k + 1; unit 0 is not listed.
void UnitEditor::listEquipmentUnits() {
    window_.setVisible(LISTU, true);
    window_.clear(ULISTER);
    const double highest = loopBound(window_.text(MAXUN), "Max Unit");
    ChannelBytes file(channels_, kEquipmentChannel);
    for (long long unit = 1; unit <= highest; ++unit)
        window_.addItem(ULISTER, readUnitName(file, unit));
}

// Entry k stands for unit k + 1, up to Max Unit; an entry beyond it does nothing.
void UnitEditor::selectUnit() {
    const double highest = loopBound(window_.text(MAXUN), "Max Unit");
    const int entry = window_.selectedIndex(ULISTER);
    if (entry < 0 || entry + 1 > highest)
        return;
    window_.setText(COUNTER1, toText(entry + 1));
    if (fileOpen())
        read();
}

void UnitEditor::closeUnitList() {
    window_.setVisible(LISTU, false);
}

// ---- Writing units

// Every value is converted and checked before the first byte is written, so a Save that
// fails leaves the record as it was.
void UnitEditor::save() {
    const int unit = currentUnit();
    checkUnitHasPlace(unit);
    const Record record = recordFromBoxes();
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    ChannelBytes file(channels_, kEquipmentChannel);
    writeRecord(file, unit, record);
    status_.say("Saved " + unitInFile(unit, record));
    read();
}

std::string UnitEditor::unitInFile(int unit, const Record& record) const {
    return "unit " + toText(unit) + " \"" + decodeName(record) + "\" in " +
           fileNameOn(channels_, kEquipmentChannel);
}

Record UnitEditor::recordFromBoxes() const {
    checkNameCharacters(window_.text(UNAME), "Unit Name");
    Record record = newRecord();
    encodeName(window_.text(UNAME), record);
    for (const FieldBox& shown : fieldBoxes())
        record[shown.field.offset] = storedByte(shown.field, window_.text(shown.box));
    return record;
}

// Appends the unit shown in the boxes after the highest unit number and raises the count.
// Everything is converted and checked, and the original kept, before Max Unit and the unit
// number change: a Create that fails or writes nothing leaves the boxes and the file as they
// were, and the next one appends at the same place.
void UnitEditor::create() {
    const std::string highest =
        toText(checkedDouble(toDouble(window_.text(MAXUN), "Max Unit") + 1));
    const int unit = toInteger(highest, "Max Unit");
    const double count = toDouble(highest, "Max Unit") + 1;
    const int high = toByte(integerPart(count / kByteValues), "the unit count");
    const int low =
        toInteger(count - checked16(static_cast<long long>(kByteValues) * high, "the unit count"),
                  "the unit count");
    checkUnitHasPlace(unit);
    const Record record = recordFromBoxes(); // the count is written only if the record can be
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    window_.setText(MAXUN, highest);
    window_.setText(COUNTER1, toText(unit));
    ChannelBytes file(channels_, kEquipmentChannel);
    writeCount(file, kByteValues * high + low);
    save();
    status_.say("Created " + unitInFile(unit, record));
}

// Copies the stored record of the current unit, all 50 bytes, over the unit typed beside it.
void UnitEditor::replace() {
    const int source = currentUnit();
    const int target = toInteger(window_.text(REPnr), "Unit (Replace)");
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    ChannelBytes file(channels_, kEquipmentChannel);
    for (int r = 0; r < kRecordSize; ++r)
        file.writeByte(recordOffset(target) + r, file.readByte(recordOffset(source) + r));
    status_.say("Copied unit " + toText(source) + " over unit " + toText(target) + " in " +
                fileNameOn(channels_, kEquipmentChannel));
    window_.setText(COUNTER1, window_.text(REPnr));
}

} // namespace kavrell
