#include "unit_editor.h"

#include "platform/channels.h"
#include "platform/convert.h"

namespace kavrell {

void UnitEditor::nextUnit() {
    const double unit = toDouble(window_.text({"COUNTER1"}), "Unit Number");
    window_.setText({"COUNTER1"}, toText(checkedDouble(unit + 1)));
    read();
}

// Stops at unit 1: unit 0 is reached only by typing it.
void UnitEditor::previousUnit() {
    const double unit = toDouble(window_.text({"COUNTER1"}), "Unit Number");
    if (unit > 1)
        window_.setText({"COUNTER1"}, toText(unit - 1));
    read();
}

// Entry k of the list is unit k + 1; unit 0 is not listed.
void UnitEditor::listEquipmentUnits() {
    window_.setVisible({"LISTU"}, true);
    window_.clear({"ULISTER"});
    const double highest = loopBound(window_.text({"MAXUN"}), "Max Unit");
    for (long long unit = 1; unit <= highest; ++unit)
        window_.addItem({"ULISTER"}, readUnitName(channels_, kEquipmentChannel, unit));
}

// Entry k stands for unit k + 1, up to Max Unit; an entry beyond it does nothing.
void UnitEditor::selectUnit() {
    const double highest = loopBound(window_.text({"MAXUN"}), "Max Unit");
    const int entry = window_.selectedIndex({"ULISTER"});
    if (entry < 0 || entry + 1 > highest)
        return;
    window_.setText({"COUNTER1"}, toText(entry + 1));
    if (fileOpen())
        read();
}

void UnitEditor::closeUnitList() {
    window_.setVisible({"LISTU"}, false);
}

} // namespace kavrell
