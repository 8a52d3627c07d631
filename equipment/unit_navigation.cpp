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

void UnitEditor::selectUnit() {
    const double highest = loopBound(window_.text({"MAXUN"}), "Max Unit");
    const int entries = window_.itemCount({"ULISTER"});
    for (long long unit = 1; unit <= highest && unit <= entries; ++unit) {
        if (!window_.isSelected({"ULISTER"}, static_cast<int>(unit - 1)))
            continue;
        window_.setText({"COUNTER1"}, toText(static_cast<double>(unit)));
        if (fileOpen())
            read();
    }
}

void UnitEditor::closeUnitList() {
    window_.setVisible({"LISTU"}, false);
}

} // namespace kavrell
