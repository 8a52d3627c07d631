// SPDX-License-Identifier: GPL-3.0-or-later
#include "fast_editor.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "game_executable.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "slot_status_texts.h"
#include "status_line.h"
#include "unit_editor.h"
#include "window/dispatcher.h"
#include "write_gate.h"

#include <algorithm>

namespace kavrell {

using namespace controls;

namespace {

// The old program's guard for a reserved entry of the game's list: a slot whose unit bears
// exactly this name is never overwritten by a click, whatever the unit number, so that a player
// cannot destroy it by accident. The text is the old program's own and is kept as it was.
constexpr std::string_view kProtectedEntry = "-------haha";

} // namespace

FastEditor::FastEditor(WindowModel& window, ChannelTable& channels, StatusLine& status,
                       UnitEditor& units, WriteGate& gate)
    : window_(window), channels_(channels), status_(status), units_(units), gate_(gate) {}

void FastEditor::bindTo(Dispatcher& dispatcher) {
    dispatcher.bind(Openkavr, [this] { openOrCloseExe(); });
    dispatcher.bind(listUnitsInGameButton, [this] { listUnitsInGame(); });
    dispatcher.bind(GMLIST, [this] { writeClickedSlot(); });
    dispatcher.bind(separateButton, [this] { separate(); });
    dispatcher.bind(toggleButton, [this] { toggle(); });
    dispatcher.bind(openAllButton, [this] { openAll(); });
    dispatcher.bind(closeGameListButton, [this] { closeGameList(); });
}

// The caption decides: one click either opens or closes.
void FastEditor::openOrCloseExe() {
    const std::string caption = window_.text(Openkavr);
    if (caption == kOpenExeCaption) {
        openGameExecutable(channels_, gate_, kGameChannel, window_.text(KAVREXE));
        window_.setText(Openkavr, std::string(kCloseExeCaption));
        if (units_.fileOpen())
            window_.setEnabled(listUnitsInGameButton, true);
    } else if (caption == kCloseExeCaption) {
        channels_.close(kGameChannel);
        window_.setText(Openkavr, std::string(kOpenExeCaption));
        window_.setEnabled(listUnitsInGameButton, false);
    }
}

// Entry m shows slot m + 1: "-------" for a terminator, else the name of the slot's unit.
void FastEditor::listUnitsInGame() {
    window_.setVisible(GMULIST, true);
    window_.clear(GMLIST);
    checkHoldsTheTable(channels_, kGameChannel);
    ChannelBytes game(channels_, kGameChannel);
    ChannelBytes units(channels_, kEquipmentChannel);
    fillGameList(window_, game, units);
}

void fillGameList(WindowModel& window, ByteStore& game, ByteStore& units) {
    window.clear(GMLIST);
    for (int j = 1; j <= kGameListSlots; ++j) {
        const Slot slot = readSlot(game, tableSlotOffset(j));
        if (slot.isTerminator())
            window.addItem(GMLIST, std::string(kTerminatorEntry));
        else
            window.addItem(GMLIST, readUnitName(units, decodeSlot(slot)));
    }
}

// Only while the game executable is open on its channel: a list of a closed file stays as it
// is until it is listed anew.
void renameInGameList(WindowModel& window, ChannelTable& channels, int unit) {
    if (window.text(Openkavr) != kCloseExeCaption || !channels.isOpen(kGameChannel) ||
        !channels.isOpen(kEquipmentChannel))
        return;
    ChannelBytes game(channels, kGameChannel);
    ChannelBytes units(channels, kEquipmentChannel);
    const int entries = std::min(window.itemCount(GMLIST), kGameListSlots);
    for (int entry = 0; entry < entries; ++entry) {
        const Slot slot = readSlot(game, tableSlotOffset(entry + 1));
        if (!slot.isTerminator() && slotValue(slot) == unit)
            window.setItem(GMLIST, entry, readUnitName(units, unit));
    }
}

bool FastEditor::bothFilesOpen() const {
    return units_.fileOpen() && window_.text(Openkavr) == kCloseExeCaption;
}

// Writes the current unit number into the clicked slot, or a terminator while the number is
// 0, then lists the slots again from the file. The unit number is converted and checked
// against the equipment file's units, and the original kept, before anything changes, and the
// list keeps every entry until it is listed anew: a click that fails leaves entry m standing
// for slot m + 1, so the next click writes the slot it shows. A click that writes nothing says
// why on the status line.
void FastEditor::writeClickedSlot() {
    const int entry = window_.selectedIndex(GMLIST);
    if (entry < 0 || entry >= kGameListSlots)
        return;
    const std::string notWritten = "Slot " + toText(entry + 1) + " was not written: ";
    if (!bothFilesOpen()) {
        status_.say(notWritten + "a click writes a slot only while the equipment file and the "
                                 "game executable are open (Open File, Open EXE file)");
        return;
    }
    if (window_.selectedText(GMLIST) == kProtectedEntry) {
        status_.say(notWritten + "its entry \"" + std::string(kProtectedEntry) +
                    "\" is never overwritten by a click");
        return;
    }
    const std::string& unitText = window_.text(COUNTER1);
    Slot slot = kTerminator;
    if (toDouble(unitText, "Unit Number") != 0) {
        const long unit = toLong(unitText, "Unit Number");
        ChannelBytes units(channels_, kEquipmentChannel);
        const int count = readCount(units);
        if (unit < 0 || unit >= count) {
            status_.refuse(
                notWritten +
                unitNotInFile(unitText, count, fileNameOn(channels_, kEquipmentChannel)) + ".");
            return;
        }
        slot = encodeSlot(unit);
    }
    checkHoldsTheTable(channels_, kGameChannel);
    const WriteHold hold = gate_.open(kGameChannel, kGameFile);
    if (!hold)
        return;
    ChannelBytes game(channels_, kGameChannel);
    const std::vector<Slot> before = readTable(game);
    writeSlot(game, tableSlotOffset(entry + 1), slot);
    status_.say(slotWritten(before, entry + 1, slot, slot == kTerminator));
    window_.clear(GMLIST);
    listUnitsInGame();
}

// Separator mode is the unit number 0; the number it replaced waits in WART(0).
void FastEditor::separate() {
    if (toDouble(window_.text(COUNTER1), "Unit Number") != 0) {
        window_.setEnabled(USTATS, false);
        window_.setText(WART(0), window_.text(COUNTER1));
        window_.setText(COUNTER1, toText(0));
    } else {
        window_.setText(COUNTER1, window_.text(WART(0)));
        window_.setEnabled(USTATS, true);
        if (units_.fileOpen())
            units_.read();
    }
}

void FastEditor::toggle() {
    const bool gameListShown = window_.visible(GMULIST);
    window_.setVisible(LISTU, gameListShown);
    window_.setVisible(GMULIST, !gameListShown);
}

// Opens whichever of the two files is not open yet, then fills both unit lists.
void FastEditor::openAll() {
    if (!units_.fileOpen())
        units_.openFile();
    if (window_.text(Openkavr) == kOpenExeCaption)
        openOrCloseExe();
    units_.listEquipmentUnits();
    listUnitsInGame();
}

void FastEditor::closeGameList() {
    window_.setVisible(GMULIST, false);
}

std::string FastEditor::standingNotice() const {
    if (parseNumber(window_.text(COUNTER1)) != 0.0)
        return {};
    return "Separator mode: Save, Create and Replace act on unit 0";
}

} // namespace kavrell
