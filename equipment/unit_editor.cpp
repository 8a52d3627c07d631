/*
 * Connects the window's controls to the equipment file open on kEquipmentChannel. bindTo routes
 * each button to one method. openFile opens the file, can take Max Unit from the header count, and
 * then reads. read fills the boxes of the unit in COUNTER1 one byte at a time through showField.
 * No flag records that the file is open: the enabled state of "openfile", set by
 * setFileBoundButtons, stands for it, so opening and closing must go through openFile and
 * closeFile.
 */
#include "unit_editor.h"

#include "platform/channels.h"
#include "platform/convert.h"
#include "window/dispatcher.h"

namespace kavrell {

namespace {

// The buttons that need the equipment file, and whether each is enabled while it is open.
struct FileBoundButton {
    std::string_view name;
    bool enabledWhileOpen;
};

// While the file is open, only "openfile" is disabled, and while it is closed, only "openfile" is
// enabled.
constexpr FileBoundButton kFileBoundButtons[] = {
    {"openfile", false}, {"Closefile", true}, {"Readfile", true},
    {"SAVEUN", true},    {"CREATEUN", true},  {"REPUN", true},
    {"nextun", true},    {"prevun", true},    {"Command1", true},
};

} // namespace

UnitEditor::UnitEditor(WindowModel& window, ChannelTable& channels)
    : window_(window), channels_(channels) {}

void UnitEditor::bindTo(Dispatcher& dispatcher) {
    dispatcher.bind({"openfile"}, [this] { openFile(); });
    dispatcher.bind({"Closefile"}, [this] { closeFile(); });
    dispatcher.bind({"Readfile"}, [this] { read(); });
    dispatcher.bind({"SAVEUN"}, [this] { save(); });
    dispatcher.bind({"CREATEUN"}, [this] { create(); });
    dispatcher.bind({"REPUN"}, [this] { replace(); });
    dispatcher.bind({"nextun"}, [this] { nextUnit(); });
    dispatcher.bind({"prevun"}, [this] { previousUnit(); });
    dispatcher.bind({"Command1"}, [this] { listEquipmentUnits(); });
    dispatcher.bind({"ULISTER"}, [this] { selectUnit(); });
    dispatcher.bind({"Command2"}, [this] { closeUnitList(); });
}

// True while "openfile" is disabled, which is what setFileBoundButtons(true) does when the file is
// opened.
bool UnitEditor::fileOpen() const {
    return !window_.enabled({"openfile"});
}

void UnitEditor::setFileBoundButtons(bool fileOpen) {
    for (const FileBoundButton& button : kFileBoundButtons)
        window_.setEnabled({button.name}, fileOpen == button.enabledWhileOpen);
}

void UnitEditor::showFileClosed() {
    setFileBoundButtons(false);
    // Listing the game's slots shows unit names, which need the equipment file.
    window_.setEnabled({"Command3"}, false);
}

void UnitEditor::openFile() {
    setFileBoundButtons(true);
    channels_.open(kEquipmentChannel, window_.text({"filepath"}), kEquipmentFile);
    // With MAXCHK ticked, Max Unit becomes the count less one, because units are numbered from 0:
    // a count of 30 shows 29.
    if (window_.value({"MAXCHK"}) == 1) {
        const int count = readCount(channels_, kEquipmentChannel);
        window_.setText({"MAXUN"}, toText(checked16(count - 1LL, "the unit count")));
    }
    read();
}

void UnitEditor::closeFile() {
    showFileClosed();
    channels_.close(kEquipmentChannel);
}

int UnitEditor::currentUnit() const {
    return toInteger(window_.text({"COUNTER1"}), "Unit Number");
}

void UnitEditor::read() {
    // The name box is cleared first, so a read that fails on the unit number or on a byte shows no
    // name left over from the previous unit.
    window_.setText({"UNAME"}, "");
    const int unit = currentUnit();
    const bool frozen = window_.value({"FRSTS"}) == 1;
    for (const RecordField& field : recordFields()) {
        // Constant bytes are never shown. With "Freeze Stats" ticked, the frozen fields keep
        // whatever the boxes already hold.
        if (field.rule == FieldRule::Constant || (frozen && field.frozen))
            continue;
        showField(field, channels_.readByte(kEquipmentChannel, recordOffset(unit) + field.offset));
    }
    window_.setText({"UNAME"}, readUnitName(channels_, kEquipmentChannel, unit));
}

void UnitEditor::showField(const RecordField& field, std::uint8_t byte) {
    switch (field.rule) {
    case FieldRule::Byte:
        window_.setText(field.box, toText(byte));
        break;
    case FieldRule::Cost:
        // A stored byte of 10 shows as 120.
        window_.setText(field.box, toText(byte * 12));
        break;
    case FieldRule::ClassCode:
        window_.setText({"WART", 14}, std::string(classText(byte)));
        window_.setText(field.box, toText(byte));
        break;
    case FieldRule::Constant:
        break;
    }
}

} // namespace kavrell
