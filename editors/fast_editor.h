// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace kavrell {

class ByteStore;
class ChannelTable;
class Dispatcher;
class StatusLine;
class UnitEditor;
class WindowModel;
class WriteGate;

// The channel on which the fast editor holds the game executable, from Open EXE file to
// Close EXE file.
inline constexpr int kGameChannel = 5;
// The fast editor shows and writes slots 1 to 619; slot 620 is never listed.
inline constexpr int kGameListSlots = 619;

// The caption of "Openkavr" is the only record of whether the game executable is open.
inline constexpr std::string_view kOpenExeCaption = "Open EXE file";
inline constexpr std::string_view kCloseExeCaption = "Close EXE file";
inline constexpr std::string_view kTerminatorEntry = "-------";

// The fast purchase-list editor: lists the table's slots by unit name in "Game's Unit List"
// and overwrites the clicked slot with the current unit number, or with a terminator in
// separator mode (the unit number 0).
class FastEditor {
  public:
    FastEditor(WindowModel& window, ChannelTable& channels, StatusLine& status, UnitEditor& units,
               WriteGate& gate);
    void bindTo(Dispatcher& dispatcher);

    void openOrCloseExe();
    void listUnitsInGame();
    void writeClickedSlot();
    void separate();
    void toggle();
    void openAll();
    void closeGameList();

    // While separator mode is on (the unit number 0), the notice that stands beside the status
    // line; otherwise empty.
    [[nodiscard]] std::string standingNotice() const;

  private:
    [[nodiscard]] bool bothFilesOpen() const;

    WindowModel& window_;
    ChannelTable& channels_;
    StatusLine& status_;
    UnitEditor& units_;
    WriteGate& gate_;
};

// Fills "Game's Unit List" from the table in `game`, with the names of the units in `units`.
void fillGameList(WindowModel& window, ByteStore& game, ByteStore& units);

// After a write changed the name of `unit`: the entries of "Game's Unit List" whose slot holds
// it show its name anew.
void renameInGameList(WindowModel& window, ChannelTable& channels, int unit);

} // namespace kavrell
