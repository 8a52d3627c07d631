#include "unit_editor.h"

#include "platform/channels.h"
#include "platform/convert.h"
#include "platform/failure.h"

namespace kavrell {

namespace {

constexpr int kCostUnit = 12;

void checkUnitHasPlace(int unit) {
    if (recordOffset(unit) < 0)
        throw Failure("Unit " + std::to_string(unit) + " has no record: unit numbers start at 0");
}

} // namespace

// Every value is converted and checked before the first byte is written, so a Save that
// fails leaves the record as it was.
void UnitEditor::save() {
    const int unit = currentUnit();
    checkUnitHasPlace(unit);
    writeRecord(unit, recordFromBoxes());
    read();
}

Record UnitEditor::recordFromBoxes() const {
    Record record{};
    encodeName(window_.text({"UNAME"}), record);
    for (const RecordField& field : recordFields())
        record[field.offset] = storedByte(field);
    return record;
}

std::uint8_t UnitEditor::storedByte(const RecordField& field) const {
    if (field.rule == FieldRule::Constant)
        return field.constant;
    const std::string& text = window_.text(field.box);
    if (field.rule != FieldRule::Cost)
        return toByte(text, field.what);
    const double units = integerPart(toDouble(text, field.what) / kCostUnit);
    if (units < 0 || units > 255)
        throw Failure("\"" + text + "\" in Cost is out of the range 0 to 3071");
    return static_cast<std::uint8_t>(units);
}

void UnitEditor::writeRecord(int unit, const Record& record) {
    for (int r = 0; r < kRecordSize; ++r)
        channels_.writeByte(kEquipmentChannel, recordOffset(unit) + r, record[r]);
}

// Appends the unit shown in the boxes after the highest unit number and raises the count.
void UnitEditor::create() {
    const double highest = checkedDouble(toDouble(window_.text({"MAXUN"}), "Max Unit") + 1);
    window_.setText({"MAXUN"}, toText(highest));
    const int unit = toInteger(window_.text({"MAXUN"}), "Max Unit");
    window_.setText({"COUNTER1"}, toText(unit));
    const double count = toDouble(window_.text({"MAXUN"}), "Max Unit") + 1;
    const int high = toByte(integerPart(count / 256), "the unit count");
    const int low = toInteger(count - checked16(256LL * high, "the unit count"), "the unit count");
    checkUnitHasPlace(unit);
    (void)recordFromBoxes(); // the new count is written only if the record can be too
    channels_.writeInt16(kEquipmentChannel, 0, low);
    channels_.writeByte(kEquipmentChannel, 1, static_cast<std::uint8_t>(high));
    save();
}

// Copies the stored record of the current unit, all 50 bytes, over the unit typed beside it.
void UnitEditor::replace() {
    const int source = currentUnit();
    const int target = toInteger(window_.text({"REPnr"}), "Unit (Replace)");
    for (int r = 0; r < kRecordSize; ++r) {
        const std::uint8_t byte = channels_.readByte(kEquipmentChannel, recordOffset(source) + r);
        channels_.writeByte(kEquipmentChannel, recordOffset(target) + r, byte);
    }
    window_.setText({"COUNTER1"}, window_.text({"REPnr"}));
}

} // namespace kavrell
