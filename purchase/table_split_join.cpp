#include "full_editor.h"

#include "close_all.h"
#include "equipment/unit_editor.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "window/reporter.h"
#include "window/window_model.h"

namespace kavrell {

namespace {

// The file the split writes after the last list: the table's tail. The join deletes it.
const std::string kTailFile = listFileName(kListCount + 1);

} // namespace

// Splits the table into list files "1", "2", ... (each kept open until the end), lists the
// equipment file's units in "Created units:" and shows the selected list.
void FullEditor::readFiles() {
    window_.setEnabled({"Command11"}, true);
    window_.setEnabled({"UNrefresh"}, true);
    channels_.open(kSplitGameChannel, window_.text({"KAVREXE"}), kGameFile);
    channels_.open(kSplitEquipmentChannel, window_.text({"filepath"}), kEquipmentFile);
    window_.clear({"UNITkavr"});
    splitTable();
    listCreatedUnits();
    closeEveryChannel(window_, channels_, units_);
    refresh();
}

void FullEditor::splitTable() {
    int file = 1;
    int channel = kFirstSplitListChannel;
    int offset = 0;
    channels_.open(channel, listFileName(file), listFileTitle(file));
    for (int j = 1; j <= kSlotCount; ++j) {
        const Slot slot = readSlot(channels_, kSplitGameChannel, tableSlotOffset(j));
        if (slot.isTerminator()) {
            writeSlot(channels_, channel, offset, kTerminator);
            file = checked16(file + 1LL, "the list file number");
            channel = checked16(channel + 1LL, "the list channel");
            channels_.open(channel, listFileName(file), listFileTitle(file));
            offset = 0;
        } else {
            writeSlot(channels_, channel, offset, slot);
            offset = checked16(offset + 2LL, "the list file offset");
        }
    }
}

// Entry k is unit k + 1; unit 0 is not listed.
void FullEditor::listCreatedUnits() {
    window_.clear({"UNITlist"});
    const int count = readCount(channels_, kSplitEquipmentChannel);
    for (int unit = 1; unit < count; ++unit)
        window_.addItem({"UNITlist"}, readUnitName(channels_, kSplitEquipmentChannel, unit));
}

// Joins lists "1" to "168" back into the table from slot 1 on, each up to and including its
// terminator. The lists are checked first: if one has no end or they do not fit in the table,
// nothing is written.
void FullEditor::saveChanges() {
    const std::optional<std::vector<List>> lists = readListsToJoin();
    if (!lists)
        return;
    writeTable(*lists);
    if (ChannelTable::exists(kTailFile))
        ChannelTable::remove(kTailFile, listFileTitle(kListCount + 1));
}

std::optional<std::vector<FullEditor::List>> FullEditor::readListsToJoin() {
    std::vector<List> lists;
    std::size_t needed = 0;
    for (int list = 1; list <= kListCount; ++list) {
        std::optional<List> slots = readListToJoin(list);
        if (!slots) {
            reporter_.notice("List file \"" + listFileName(list) +
                             "\" has no end within its first 200 slots: nothing was saved.");
            return std::nullopt;
        }
        needed += slots->size();
        lists.push_back(std::move(*slots));
    }
    if (needed > kSlotCount) {
        reporter_.notice("The lists need " + std::to_string(needed) + " slots, but the table has " +
                         std::to_string(kSlotCount) + ": nothing was saved.");
        return std::nullopt;
    }
    return lists;
}

// The slots of a list file up to and including its first 255, 255 slot.
std::optional<FullEditor::List> FullEditor::readListToJoin(int list) {
    const std::string name = listFileName(list);
    if (!ChannelTable::exists(name))
        return std::nullopt;
    channels_.open(kListChannel, name, listFileTitle(list));
    List slots;
    for (int k = 1; k <= kListWindow; ++k) {
        slots.push_back(readSlot(channels_, kListChannel, listSlotOffset(k)));
        if (slots.back().isFullTerminator()) {
            channels_.close(kListChannel);
            return slots;
        }
    }
    channels_.close(kListChannel);
    return std::nullopt;
}

// Every slot is written, zero slots too, so no byte of an earlier arrangement stays inside
// the lists.
void FullEditor::writeTable(const std::vector<List>& lists) {
    channels_.open(kJoinGameChannel, window_.text({"KAVREXE"}), kGameFile);
    int slotNumber = 0;
    for (const List& list : lists)
        for (const Slot& slot : list)
            writeSlot(channels_, kJoinGameChannel, tableSlotOffset(++slotNumber), slot);
    channels_.close(kJoinGameChannel);
}

} // namespace kavrell
