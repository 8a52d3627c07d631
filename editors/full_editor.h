// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/purchase_table.h"
#include "list_folder.h"

#include <optional>

namespace kavrell {

class ByteStore;
class ChannelTable;
class Dispatcher;
class Reporter;
class StatusLine;
class UnitEditor;
class WindowModel;
class WriteGate;
struct ListsToJoin;

// The channels on which the full editor reads and changes one list, within one handler.
inline constexpr int kListChannel = 21;
inline constexpr int kNamesChannel = 22;

// The full purchase-list editor, the panel "Full Unit Purchase List Editor": splits the
// table into list files, edits the list of one country and type at a time under the
// empty-slot budget, and joins the lists back into the game executable. The list files live in
// the list folder. Save Changes asks the reporter before it replaces slots that changed since
// Read Files.
class FullEditor {
  public:
    FullEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter, StatusLine& status,
               UnitEditor& units, WriteGate& gate, ListFolder lists);
    void bindTo(Dispatcher& dispatcher);

    void enterPanel();
    void leavePanel();
    void refresh();
    void addUnit();
    void removeUnit();
    void readFiles();
    // After an import wrote the game's lists: list files that hold what Read Files split, and no
    // change of the user's, are split anew from the table as it now is, so that Save Changes
    // cannot write the old lists back. False when the list files keep changes of the user's.
    [[nodiscard]] bool followImportedTable();
    void saveChanges();

  private:
    [[nodiscard]] int currentListNumber() const;
    [[nodiscard]] double budget() const;
    void setBudget(double value);
    [[nodiscard]] std::optional<int> selectedUnitToAdd();
    void listCreatedUnits();
    [[nodiscard]] bool joinUnlessRefused(const ListsToJoin& join);
    [[nodiscard]] bool mayReplace(const std::vector<Slot>& table, int slots);
    [[nodiscard]] bool mayDropListEdits();
    // Splits the table into the list files; what the status line says of it.
    [[nodiscard]] std::string splitTable();
    void showWrittenTable(ByteStore& game);
    // "Germany / Tank (list file 50); Empty Slots 1", for the status line.
    [[nodiscard]] std::string listAndBudget(int list) const;

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    StatusLine& status_;
    UnitEditor& units_;
    WriteGate& gate_;
    ListFolder lists_;
};

} // namespace kavrell
