// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_editor.h"

#include "fast_editor.h"
#include "formats/byte_store.h"
#include "game_executable.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "platform/failure.h"
#include "record_boxes.h"
#include "shown_records.h"
#include "status_line.h"
#include "window/dispatcher.h"
#include "window/reporter.h"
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

UnitEditor::UnitEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter,
                       StatusLine& status, WriteGate& gate, ShownRecords& shown)
    : window_(window), channels_(channels), reporter_(reporter), status_(status), gate_(gate),
      shown_(shown) {}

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

// A path that names no file is refused, as the game executable's box refuses one: creating an
// empty file there would hide a typing mistake until a Create wrote into it. Max Unit is shown
// once Read has shown the unit, so that an Open File that fails shows nothing of the file.
void UnitEditor::openFile() {
    setFileBoundButtons(true);
    shown_.forget();
    channels_.openExisting(kEquipmentChannel, window_.text(filepath), kEquipmentFile);
    gate_.settle(kEquipmentChannel);
    checkIsEquipmentFileOn(channels_, kEquipmentChannel);
    std::optional<std::string> highest;
    if (window_.value(MAXCHK) == 1) {
        ChannelBytes file(channels_, kEquipmentChannel);
        highest = toText(checked16(readCount(file) - 1LL, "the unit count"));
    }
    read();
    if (highest)
        window_.setText(MAXUN, *highest);
}

void UnitEditor::closeFile() {
    showFileClosed();
    shown_.forget();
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
    rememberShown(unit, readRecord(file, unit));
}

void UnitEditor::rememberShown(int unit, const Record& record) {
    if (const std::optional<std::string> file = channels_.pathOnDisk(kEquipmentChannel))
        shown_.remember(*file, unit, record);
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

// Entry k stands for unit k + 1, up to Max Unit; an entry beyond it shows nothing and the
// status line says why.
void UnitEditor::selectUnit() {
    const double highest = loopBound(window_.text(MAXUN), "Max Unit");
    const int entry = window_.selectedIndex(ULISTER);
    if (entry < 0)
        return;
    if (entry + 1 > highest) {
        status_.say("Unit " + toText(entry + 1) + " is after Max Unit, " + window_.text(MAXUN) +
                    ": list the units again (List Equipment Units)");
        return;
    }
    window_.setText(COUNTER1, toText(entry + 1));
    if (fileOpen())
        read();
}

void UnitEditor::closeUnitList() {
    window_.setVisible(LISTU, false);
}

// ---- Writing units

// Every value is converted and checked before the first byte is written, so a Save that
// fails leaves the record as it was. The lock is taken before the record on disk is compared
// with the one the boxes were filled from, so that no import lands between the answer and the
// write.
void UnitEditor::save() {
    const int unit = currentUnit();
    checkUnitHasPlace(unit);
    const Record record = recordFromBoxes();
    const WriteHold locked = gate_.lock(kEquipmentChannel);
    if (!locked || !mayOverwrite(unit, "Save", "Save anyway"))
        return;
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    writeUnit(unit, record);
}

void UnitEditor::writeUnit(int unit, const Record& record) {
    ChannelBytes file(channels_, kEquipmentChannel);
    writeRecord(file, unit, record);
    status_.say("Saved " + unitInFile(unit, record));
    noteWritten(unit);
    read();
}

// Without a record read of this unit there is nothing to compare: the boxes are written as
// they always were (Save after Replace writes the boxes into the target, as it should).
bool UnitEditor::mayOverwrite(int unit, std::string_view click, const std::string& proceed) {
    const std::optional<std::string> path = channels_.pathOnDisk(kEquipmentChannel);
    const std::optional<Record> shown = path ? shown_.recalled(*path, unit) : std::nullopt;
    if (!shown)
        return true;
    ChannelBytes file(channels_, kEquipmentChannel);
    const Record now = readRecord(file, unit);
    const std::string changes = changedFields(*shown, now);
    if (changes.empty())
        return true;
    const std::string described = unitInFile(unit, now);
    if (reporter_.ask("Since the editor read it, " + described +
                          " has changed (an import, or another program): " + changes + ". " +
                          std::string(click) + " writes over these changes.",
                      proceed))
        return true;
    status_.say(std::string(click) + " wrote nothing: " + described +
                " keeps the changes made since the editor read it");
    return false;
}

// After a record was written: a record after the last unit is said to be one the game never
// reads, and the unit lists show the unit's name as the file now holds it.
void UnitEditor::noteWritten(int unit) {
    ChannelBytes file(channels_, kEquipmentChannel);
    const std::uint8_t high = file.readByte(kCountOffset + 1);
    const int count = high * kByteValues + file.readByte(kCountOffset);
    if (high <= kMaxCount / kByteValues && unit >= count) {
        const std::string last =
            count == 0 ? "the file counts no unit" : "the last unit, " + toText(count - 1);
        status_.note("unit " + toText(unit) + " lies after " + last +
                     ", so the game does not read it");
    }
    const std::string name = readUnitName(file, unit);
    if (unit >= 1 && unit <= window_.itemCount(ULISTER))
        window_.setItem(ULISTER, unit - 1, name);
    renameInGameList(window_, channels_, unit);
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

// Appends the unit shown in the boxes after the last unit that the file holds when it writes:
// the count is read under the writer's lock, so a unit that another program appended since
// Open File is not written over. Everything is converted and checked, and the original kept,
// before Max Unit and the unit number change: a Create that fails or writes nothing leaves the
// boxes and the file as they were. Max Unit must still hold a number, as it always had to.
void UnitEditor::create() {
    const std::string shownHighest = window_.text(MAXUN);
    (void)toDouble(shownHighest, "Max Unit");
    const Record record = recordFromBoxes(); // the count is written only if the record can be
    const WriteHold locked = gate_.lock(kEquipmentChannel);
    if (!locked)
        return;
    ChannelBytes file(channels_, kEquipmentChannel);
    const int unit = readCount(file);
    const int count = checked16(unit + 1LL, "the unit count");
    checkUnitHasPlace(unit);
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    window_.setText(MAXUN, toText(unit));
    window_.setText(COUNTER1, toText(unit));
    writeCount(file, count);
    writeUnit(unit, record);
    status_.say("Created " + unitInFile(unit, record));
    if (toText(unit - 1) != shownHighest)
        status_.note("Max Unit showed " + shownHighest + ", but the file held " + toText(unit) +
                     " units");
}

// Copies the stored record of the current unit, all 50 bytes, over the unit typed beside it,
// after the same question as Save when the target changed since the editor read it.
void UnitEditor::replace() {
    const int source = currentUnit();
    const int target = toInteger(window_.text(REPnr), "Unit (Replace)");
    const WriteHold locked = gate_.lock(kEquipmentChannel);
    if (!locked || !mayOverwrite(target, "Replace", "Replace anyway"))
        return;
    const WriteHold hold = gate_.open(kEquipmentChannel, kEquipmentFile);
    if (!hold)
        return;
    ChannelBytes file(channels_, kEquipmentChannel);
    for (int r = 0; r < kRecordSize; ++r)
        file.writeByte(recordOffset(target) + r, file.readByte(recordOffset(source) + r));
    rememberShown(target, readRecord(file, target));
    status_.say("Copied unit " + toText(source) + " over unit " + toText(target) + " in " +
                fileNameOn(channels_, kEquipmentChannel));
    noteWritten(target);
    window_.setText(COUNTER1, window_.text(REPnr));
}

} // namespace kavrell
