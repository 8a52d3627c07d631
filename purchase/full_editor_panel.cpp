#include "full_editor.h"

#include "close_all.h"
#include "equipment/unit_editor.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "window/dispatcher.h"

namespace kavrell {

FullEditor::FullEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter,
                       UnitEditor& units)
    : window_(window), channels_(channels), reporter_(reporter), units_(units) {}

void FullEditor::bindTo(Dispatcher& dispatcher) {
    dispatcher.bind({"Command8"}, [this] { enterPanel(); });
    dispatcher.bind({"Command9"}, [this] { leavePanel(); });
    dispatcher.bind({"Command10"}, [this] { readFiles(); });
    dispatcher.bind({"Command11"}, [this] { saveChanges(); });
    dispatcher.bind({"UNrefresh"}, [this] { refresh(); });
    dispatcher.bind({"UNITlist"}, [this] { addUnit(); });
    dispatcher.bind({"UNITkavr"}, [this] { removeUnit(); });
    dispatcher.bindOptions("Uopc", [this](int) { refresh(); });
    dispatcher.bindOptions("Upan", [this](int) { refresh(); });
}

double FullEditor::budget() const {
    return toDouble(window_.text({"ESLOTS"}), "Empty Slots");
}

void FullEditor::setBudget(double value) {
    window_.setText({"ESLOTS"}, toText(checkedDouble(value, "Empty Slots")));
}

void FullEditor::enterPanel() {
    if (units_.fileOpen())
        units_.closeFile();
    closeEveryChannel(window_, channels_, units_);
    window_.setVisible({"Frame6"}, true);
}

void FullEditor::leavePanel() {
    window_.setVisible({"Frame6"}, false);
}

// Shows the list of the selected country and type: one entry per non-zero slot before the
// terminator, among the first 200 slots.
void FullEditor::refresh() {
    channels_.open(kNamesChannel, window_.text({"filepath"}), kEquipmentFile);
    const int list = currentListNumber(window_);
    channels_.open(kListChannel, listFileName(list), listFileTitle(list));
    window_.clear({"UNITkavr"});
    for (int k = 1; k <= kListWindow; ++k) {
        const Slot slot = readSlot(channels_, kListChannel, listSlotOffset(k));
        if (slot.isTerminator())
            break;
        if (const int unit = decodeSlot(slot); unit != 0)
            window_.addItem({"UNITkavr"}, readUnitName(channels_, kNamesChannel, unit));
    }
    channels_.close(kListChannel);
    channels_.close(kNamesChannel);
}

// Puts the unit picked in "Created units:" into the terminator's slot, with a new terminator
// after it, when the budget allows.
void FullEditor::addUnit() {
    const double slotsLeft = budget();
    if (slotsLeft <= 0)
        return;
    const int list = currentListNumber(window_);
    channels_.open(kListChannel, listFileName(list), listFileTitle(list));
    channels_.open(kNamesChannel, window_.text({"filepath"}), kEquipmentFile);
    const std::optional<int> unit = selectedUnitToAdd();
    const std::optional<int> end = unit ? endSlotForAdd() : std::nullopt;
    if (!end) {
        channels_.close(kListChannel);
        channels_.close(kNamesChannel);
        if (unit)
            reporter_.notice("List file \"" + listFileName(list) +
                             "\" is full or has no end: the unit was not added.");
        return;
    }
    setBudget(slotsLeft - 1);
    writeSlot(channels_, kListChannel, listSlotOffset(*end), encodeSlot(*unit));
    writeSlot(channels_, kListChannel, listSlotOffset(*end + 1), kTerminator);
    closeEveryChannel(window_, channels_, units_);
    refresh();
}

// Entry k of "Created units:" is unit k + 1; the search goes up to the equipment file's count.
std::optional<int> FullEditor::selectedUnitToAdd() {
    const int count = readCount(channels_, kNamesChannel);
    const int entry = window_.selectedIndex({"UNITlist"});
    if (entry < 0 || entry > count)
        return std::nullopt;
    return entry + 1;
}

// The first 255, 255 slot among slots 1 to 199, so that the new terminator stays within the
// 200 slots that every reader looks at.
std::optional<int> FullEditor::endSlotForAdd() {
    for (int k = 1; k < kListWindow; ++k)
        if (readSlot(channels_, kListChannel, listSlotOffset(k)).isFullTerminator())
            return k;
    return std::nullopt;
}

// Takes the picked unit's slot out of the list: the later slots, the terminator last, move
// up by one and leave a second copy of the terminator behind.
void FullEditor::removeUnit() {
    const int entry = window_.selectedIndex({"UNITkavr"});
    if (entry < 0)
        return;
    const double slotsLeft = budget();
    const int list = currentListNumber(window_);
    channels_.open(kListChannel, listFileName(list), listFileTitle(list));
    const std::optional<long long> end = endSlotForRemove();
    const std::optional<long long> removed = end ? shownSlot(entry, *end) : std::nullopt;
    if (!removed) {
        channels_.close(kListChannel);
        if (!end)
            reporter_.notice("List file \"" + listFileName(list) +
                             "\" has no end: the unit was not removed.");
        return;
    }
    setBudget(slotsLeft + 1);
    for (long long k = *removed + 1; k <= *end; ++k)
        writeSlot(channels_, kListChannel, listSlotOffset(k - 1),
                  readSlot(channels_, kListChannel, listSlotOffset(k)));
    channels_.close(kListChannel);
    refresh();
}

// The first slot whose high byte is 255, searched up to the end of the file.
std::optional<long long> FullEditor::endSlotForRemove() {
    for (long long k = 1;; ++k) {
        const std::optional<std::uint8_t> low =
            channels_.readByteIfAny(kListChannel, listSlotOffset(k));
        if (!low)
            return std::nullopt;
        if (channels_.readByte(kListChannel, listSlotOffset(k) + 1) == kTerminatorByte)
            return k;
    }
}

// The slot that entry k of "Available Units" shows: the (k + 1)-th non-zero slot.
std::optional<long long> FullEditor::shownSlot(int entry, long long end) {
    int seen = 0;
    for (long long k = 1; k < end; ++k) {
        if (readSlot(channels_, kListChannel, listSlotOffset(k)).isZero())
            continue;
        if (seen++ == entry)
            return k;
    }
    return std::nullopt;
}

} // namespace kavrell
