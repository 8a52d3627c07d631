// SPDX-License-Identifier: GPL-3.0-or-later
#include "full_editor.h"

#include "close_all.h"
#include "fast_editor.h"
#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/list_file.h"
#include "formats/table_lists.h"
#include "game_executable.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "platform/journaled_write.h"
#include "remembered_table.h"
#include "split_join.h"
#include "status_line.h"
#include "unit_editor.h"
#include "window/dispatcher.h"
#include "window/reporter.h"
#include "write_gate.h"

namespace kavrell {

using namespace controls;

FullEditor::FullEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter,
                       StatusLine& status, UnitEditor& units, WriteGate& gate, ListFolder lists)
    : window_(window), channels_(channels), reporter_(reporter), status_(status), units_(units),
      gate_(gate), lists_(std::move(lists)) {}

void FullEditor::bindTo(Dispatcher& dispatcher) {
    dispatcher.bind(fullEditorButton, [this] { enterPanel(); });
    dispatcher.bind(quitFullEditorButton, [this] { leavePanel(); });
    dispatcher.bind(readFilesButton, [this] { readFiles(); });
    dispatcher.bind(saveChangesButton, [this] { saveChanges(); });
    dispatcher.bind(UNrefresh, [this] { refresh(); });
    dispatcher.bind(UNITlist, [this] { addUnit(); });
    dispatcher.bind(UNITkavr, [this] { removeUnit(); });
    dispatcher.bindOptions(Uopc, [this](int) { refresh(); });
    dispatcher.bindOptions(Upan, [this](int) { refresh(); });
}

// 1 + type index + 12 x country index, from the selected options.
int FullEditor::currentListNumber() const {
    return listNumber(window_.selectedMember(Uopc), window_.selectedMember(Upan));
}

double FullEditor::budget() const {
    return toDouble(window_.text(ESLOTS), "Empty Slots");
}

void FullEditor::setBudget(double value) {
    window_.setText(ESLOTS, toText(checkedDouble(value, "Empty Slots")));
}

std::string FullEditor::listAndBudget(int list) const {
    return listTitle(list) + " (" + listFileTitle(list) + "); Empty Slots " + window_.text(ESLOTS);
}

void FullEditor::enterPanel() {
    if (units_.fileOpen())
        units_.closeFile();
    closeEveryChannel(window_, channels_, units_);
    window_.setVisible(fullEditorPanel, true);
}

void FullEditor::leavePanel() {
    window_.setVisible(fullEditorPanel, false);
}

// Shows the list of the selected country and type: one entry per non-zero slot before the
// terminator, among the first 200 slots.
void FullEditor::refresh() {
    const OpenChannel names(channels_, kNamesChannel, window_.text(filepath), kEquipmentFile);
    const int list = currentListNumber();
    const OpenChannel listFile(channels_, kListChannel, lists_.file(list), listFileTitle(list));
    ChannelBytes slots(channels_, kListChannel);
    ChannelBytes units(channels_, kNamesChannel);
    window_.clear(UNITkavr);
    forEachShownUnit(slots,
                     [&](int unit) { window_.addItem(UNITkavr, readUnitName(units, unit)); });
}

// Puts the unit picked in "Created units:" into the terminator's slot, with a new terminator
// after it, when the budget allows.
void FullEditor::addUnit() {
    const double slotsLeft = budget();
    if (slotsLeft <= 0) {
        status_.say("No empty slot left: remove a unit first");
        return;
    }
    const int list = currentListNumber();
    {
        const OpenChannel listFile(channels_, kListChannel, lists_.file(list), listFileTitle(list));
        const OpenChannel names(channels_, kNamesChannel, window_.text(filepath), kEquipmentFile);
        const std::optional<int> unit = selectedUnitToAdd();
        ChannelBytes slots(channels_, kListChannel);
        const std::optional<int> end = unit ? endSlotForAdding(slots) : std::nullopt;
        if (!end) {
            if (unit)
                status_.refuse("List file \"" + listFileName(list) +
                               "\" is full or has no end: the unit was not added.");
            return;
        }
        writeSlot(slots, listSlotOffset(*end), encodeSlot(*unit));
        writeSlot(slots, listSlotOffset(*end + 1), kTerminator);
        setBudget(slotsLeft - 1); // after the writes: a write that fails takes no slot
        ChannelBytes units(channels_, kNamesChannel);
        status_.say("Added unit " + toText(*unit) + " \"" + readUnitName(units, *unit) + "\" to " +
                    listAndBudget(list));
        closeEveryChannel(window_, channels_, units_);
    }
    refresh();
}

// Entry k of "Created units:" is unit k + 1; the search goes up to the equipment file's count.
std::optional<int> FullEditor::selectedUnitToAdd() {
    ChannelBytes names(channels_, kNamesChannel);
    const int count = readCount(names);
    const int entry = window_.selectedIndex(UNITlist);
    if (entry < 0 || entry > count)
        return std::nullopt;
    return entry + 1;
}

// Takes the picked unit's slot out of the list: the later slots, the terminator last, move
// up by one and leave a second copy of the terminator behind.
void FullEditor::removeUnit() {
    const int entry = window_.selectedIndex(UNITkavr);
    if (entry < 0)
        return;
    const double slotsLeft = budget();
    const int list = currentListNumber();
    {
        const OpenChannel listFile(channels_, kListChannel, lists_.file(list), listFileTitle(list));
        ChannelBytes slots(channels_, kListChannel);
        const std::optional<long long> end =
            endSlotForRemoving(slots, channels_.size(kListChannel));
        const std::optional<long long> removed = end ? shownSlot(slots, entry, *end) : std::nullopt;
        if (!removed) {
            if (!end)
                status_.refuse("List file \"" + listFileName(list) +
                               "\" has no end: the unit was not removed.");
            return;
        }
        const int unit = decodeSlot(readSlot(slots, listSlotOffset(*removed)));
        for (long long k = *removed + 1; k <= *end; ++k)
            writeSlot(slots, listSlotOffset(k - 1), readSlot(slots, listSlotOffset(k)));
        setBudget(slotsLeft + 1); // after the writes: a write that fails frees no slot
        status_.say("Removed unit " + toText(unit) + " \"" + window_.selectedText(UNITkavr) +
                    "\" from " + listAndBudget(list));
    }
    refresh();
}

// Splits the table into list files "1", "2", ... (each kept open until the end), keeps a copy
// of the table for Save Changes, lists the equipment file's units in "Created units:" and shows
// the selected list. Save Changes is usable only once the split is whole and kept: after a
// split that failed half-way the list files mix two tables, and joining them would write that
// mix into the game.
void FullEditor::readFiles() {
    if (!mayDropListEdits())
        return;
    const std::string said = splitTable();
    closeEveryChannel(window_, channels_, units_);
    refresh();
    status_.say(said);
}

bool FullEditor::followImportedTable() {
    const std::optional<std::vector<Slot>> kept = rememberedTable(lists_);
    if (!kept)
        return true;
    if (!listFilesChangedSince(channels_, lists_, *kept).empty()) {
        closeCheckedListFiles(channels_);
        return false;
    }
    (void)splitTable();
    // Only the split's own channels: the equipment file the unit editor shows stays open.
    for (const int channel : {kSplitGameChannel, kSplitEquipmentChannel})
        channels_.close(channel);
    for (int file = 1; file <= kListCount + 1; ++file)
        channels_.close(kFirstSplitListChannel + file - 1);
    refresh();
    return true;
}

std::string FullEditor::splitTable() {
    window_.setEnabled(saveChangesButton, false);
    openGameExecutable(channels_, gate_, kSplitGameChannel, window_.text(KAVREXE));
    channels_.open(kSplitEquipmentChannel, window_.text(filepath), kEquipmentFile);
    checkIsEquipmentFileOn(channels_, kSplitEquipmentChannel);
    window_.clear(UNITkavr);
    const std::vector<Slot> table = splitIntoListFiles(channels_, kSplitGameChannel, lists_);
    rememberTable(lists_, table);
    setBudget(0); // the lists are the table's again: no slot is freed
    const std::string said = "Read Files split the table of " +
                             fileNameOn(channels_, kSplitGameChannel) + " into list files 1 to " +
                             toText(terminatorCount(table) + 1) + " in " + lists_.title();
    window_.setEnabled(saveChangesButton, true);
    window_.setEnabled(UNrefresh, true);
    listCreatedUnits();
    return said;
}

// Without a kept table (list files of an older run) nothing can be told, and the list files are
// split anew as they always were.
bool FullEditor::mayDropListEdits() {
    const std::optional<std::vector<Slot>> kept = rememberedTable(lists_);
    if (!kept)
        return true;
    const std::vector<int> changed = listFilesChangedSince(channels_, lists_, *kept);
    if (changed.empty())
        return true;
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t k = 0; k < changed.size() && k < kNamed; ++k)
        named +=
            (k == 0 ? "" : ", ") + listTitle(changed[k]) + " (" + listFileTitle(changed[k]) + ")";
    if (changed.size() > kNamed)
        named += " and " + toText(static_cast<double>(changed.size() - kNamed)) + " more";
    const std::string files =
        changed.size() == 1 ? "1 list file holds"
                            : toText(static_cast<double>(changed.size())) + " list files hold";
    if (reporter_.ask(files + " changes that Save Changes has not written: " + named +
                          ". Read Files replaces the list files with the lists of " +
                          std::string(kGameFile) + ".",
                      "Read anyway"))
        return true;
    closeCheckedListFiles(channels_);
    status_.say("Read Files wrote nothing: the list files keep their changes");
    return false;
}

// Entry k is unit k + 1; unit 0 is not listed.
void FullEditor::listCreatedUnits() {
    window_.clear(UNITlist);
    ChannelBytes file(channels_, kSplitEquipmentChannel);
    const int count = readCount(file);
    for (int unit = 1; unit < count; ++unit)
        window_.addItem(UNITlist, readUnitName(file, unit));
}

// Joins lists "1" to "168" back into the table. The lists are checked first: if one has no end
// or they do not fit in the table, nothing is written and a message says why. The table's slots
// are written as one change: whatever stops the join, the game executable keeps its old table
// or gets the new one whole.
void FullEditor::saveChanges() {
    const ListsToJoin join = readListsToJoin(channels_, lists_);
    if (!join.problem.empty()) {
        status_.refuse(join.problem);
        return;
    }
    // A failure on the way closes the channel with the click.
    openGameExecutable(channels_, gate_, kJoinGameChannel, window_.text(KAVREXE));
    const bool joined = joinUnlessRefused(join);
    channels_.close(kJoinGameChannel);
    if (!joined)
        return;
    const std::string tail = lists_.file(kTailFile);
    if (ChannelTable::exists(tail))
        ChannelTable::remove(tail, listFileTitle(kTailFile));
}

// Writes the lists unless the user would rather keep slots that changed since Read Files, or
// the original cannot be kept; then keeps the table as written, for the next Save Changes.
bool FullEditor::joinUnlessRefused(const ListsToJoin& join) {
    const std::vector<ListSlots>& lists = join.lists;
    const int slots = static_cast<int>(packedSlots(lists));
    ChannelBytes game(channels_, kJoinGameChannel);
    const std::string file = fileNameOn(channels_, kJoinGameChannel);
    // Locked before the table is read for the question, so that no import lands between the
    // answer and the write.
    const WriteHold locked = gate_.lock(kJoinGameChannel);
    if (!locked)
        return false;
    if (!mayReplace(readTable(game), slots)) {
        status_.say("Save Changes wrote nothing: " + file + " keeps its table");
        return false;
    }
    const WriteHold hold = gate_.open(kJoinGameChannel, kGameFile);
    if (!hold)
        return false;
    // The join writes inside the table only: the whole table's old bytes are its journal.
    writeOldOrNew(*hold.lock(), channels_.nameOf(kJoinGameChannel),
                  {{kTableOffset, kTableEnd - kTableOffset}}, [&](Bytes& bytes) {
                      MemoryBytes joined(std::move(bytes));
                      packLists(joined, lists);
                      bytes = std::move(joined).release();
                  });
    rememberTable(lists_, readTable(game));
    showWrittenTable(game);
    status_.say("Save Changes wrote " + toText(static_cast<double>(lists.size())) + " lists into " +
                file + "; " + toText(kSlotCount - slots) + " slots are free after the last list");
    return true;
}

// A filled "Game's Unit List" shows the slots as they are now written, named from the
// equipment file in its box; without that file it is emptied rather than left showing the old
// slots.
void FullEditor::showWrittenTable(ByteStore& game) {
    if (window_.itemCount(GMLIST) == 0)
        return;
    const std::string names = window_.text(filepath);
    if (!ChannelTable::exists(names)) {
        window_.clear(GMLIST);
        return;
    }
    const OpenChannel open(channels_, kNamesChannel, names, kEquipmentFile);
    ChannelBytes units(channels_, kNamesChannel);
    fillGameList(window_, game, units);
}

// Without a kept table (list files of an older run) nothing can be told, and the lists are
// written as they always were.
bool FullEditor::mayReplace(const std::vector<Slot>& table, int slots) {
    const std::optional<std::vector<Slot>> kept = rememberedTable(lists_);
    const int changed = kept ? changedSlots(*kept, table, slots) : 0;
    if (changed == 0)
        return true;
    const std::string where =
        " of the purchase lists in " + fileNameOn(channels_, kJoinGameChannel);
    const std::string count =
        changed == 1 ? "1 slot" + where + " has" : toText(changed) + " slots" + where + " have";
    return reporter_.ask(count + " changed since Read Files (a click in \"Game's Unit List\", an "
                                 "import, or another program). Saving replaces them with the lists "
                                 "of the full editor.",
                         "Save anyway");
}

} // namespace kavrell
