#pragma once

#include "purchase_table.h"

#include <optional>
#include <vector>

namespace kavrell {

class ChannelTable;
class Dispatcher;
class Reporter;
class UnitEditor;
class WindowModel;

// The channels of the full editor, each opened and closed within one handler.
inline constexpr int kSplitGameChannel = 10;
inline constexpr int kSplitEquipmentChannel = 11;
inline constexpr int kFirstSplitListChannel = 20; // list file k on channel 19 + k
inline constexpr int kJoinGameChannel = 11;
inline constexpr int kListChannel = 21;
inline constexpr int kNamesChannel = 22;

// The full purchase-list editor, the panel "Full Unit Purchase List Editor": splits the
// table into list files, edits the list of one country and type at a time under the
// empty-slot budget, and joins the lists back into the game executable.
class FullEditor {
  public:
    FullEditor(WindowModel& window, ChannelTable& channels, Reporter& reporter, UnitEditor& units);
    void bindTo(Dispatcher& dispatcher);

    void enterPanel();
    void leavePanel();
    void refresh();
    void addUnit();
    void removeUnit();
    void readFiles();
    void saveChanges();

  private:
    using List = std::vector<Slot>;

    [[nodiscard]] double budget() const;
    void setBudget(double value);
    [[nodiscard]] std::optional<int> selectedUnitToAdd();
    [[nodiscard]] std::optional<int> endSlotForAdd();
    [[nodiscard]] std::optional<long long> endSlotForRemove();
    [[nodiscard]] std::optional<long long> shownSlot(int entry, long long end);
    void splitTable();
    void listCreatedUnits();
    [[nodiscard]] std::optional<std::vector<List>> readListsToJoin();
    [[nodiscard]] std::optional<List> readListToJoin(int list);
    void writeTable(const std::vector<List>& lists);

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    UnitEditor& units_;
};

} // namespace kavrell
