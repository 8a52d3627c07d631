// SPDX-License-Identifier: GPL-3.0-or-later
// Mods applied in a load order: fields checked against their old values, units appended after
// the last unit and renumbered, the lists merged as sets.
#include "gamedata/mod_apply.h"

#include "formats/byte_store.h"
#include "formats/purchase_table.h"
#include "formats/table_lists.h"
#include "gamedata/check.h"
#include "gamedata/unit_table.h"
#include "platform/failure.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <span>

namespace kavrell::data {

namespace {

// A field of a unit: the unit and the field's offset (-1 for the name).
using FieldKey = std::pair<int, int>;

FieldKey keyOf(int unit, const RecordField* field) {
    return {unit, field ? field->offset : -1};
}

void putRecord(Bytes& file, int unit, const Record& record) {
    const auto at = static_cast<std::size_t>(recordOffset(unit));
    if (file.size() < at + record.size())
        file.resize(at + record.size(), 0);
    std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

void putCount(Bytes& file, int count) {
    file[kCountOffset] = static_cast<std::uint8_t>(count % kByteValues);
    file[kCountOffset + 1] = static_cast<std::uint8_t>(count / kByteValues);
}

std::string unitText(int unit, const Bytes& file) {
    return "unit " + std::to_string(unit) + " \"" + decodeName(recordAt(file, unit)) + "\"";
}

// Where a field stands while the mods are applied: its value and the mod of this apply that set
// it, with the value before that mod.
struct FieldState {
    FieldBytes value;
    int writer = -1;
    FieldBytes writerBefore;
    const std::string* writerName = nullptr; // the unit's name in the writer's change
};

// A unit's name in a file's bytes, as decodeName gives it: `likely`, the name a mod gave the unit,
// taken as it is where the file holds it in ASCII, without copying and decoding the record.
std::string nameOfUnit(ByteSpan file, int unit, const std::string* likely) {
    const auto at = static_cast<std::size_t>(recordOffset(unit) + field::kName);
    constexpr auto kLength = static_cast<std::size_t>(kNameLength);
    if (likely && likely->size() <= kLength && at + kLength <= file.size()) {
        const auto* const name = file.data() + at;
        const auto ascii = [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; };
        if (std::all_of(likely->begin(), likely->end(), ascii) &&
            std::memcmp(name, likely->data(), likely->size()) == 0 &&
            (likely->size() == kLength || name[likely->size()] == 0))
            return *likely;
    }
    return decodeName(recordAt(file, unit));
}

class EquipmentApply {
  public:
    EquipmentApply(Bytes file, const ApplyChoices& choices, ModApply& out)
        : file_(std::move(file)), count_(unitCount(file_, "the equipment file")), choices_(choices),
          out_(out) {}

    // One mod's fields, then its appended units after the last unit. Returns the mod's first
    // appended unit's number.
    int apply(std::size_t index, const ModInLoadOrder& mod, const ModEquipment& equipment) {
        // Room for a state of each field at once: grown step by step, a mod of every unit
        // would copy them again and again, into memory each time new.
        states_.reserve(states_.size() + equipment.changes.size());
        nextState_.reserve(nextState_.size() + equipment.changes.size());
        for (const FieldChange& change : equipment.changes)
            applyField(index, mod, change);
        const int first = count_;
        for (const AppendedUnit& unit : equipment.appended) {
            if (count_ >= kMaxCount) {
                out_.problems.push_back(mod.described + " appends units beyond the " +
                                        std::to_string(kMaxCount) + " a file can count");
                break;
            }
            putRecord(file_, count_, unit.record);
            written(index).appended.push_back({count_, unit.record, 0});
            ++count_;
        }
        return first;
    }

    // The fields' final values in the file, and each mod's record of what it wrote, field by
    // field in the file's order.
    Bytes finish() {
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(states_.begin(), states_.end(), byKey))
            std::sort(states_.begin(), states_.end(), byKey);
        if (choices_.recordFields) {
            std::vector<std::size_t> written(out_.written.size());
            for (const auto& [key, state] : states_)
                if (state.writer >= 0)
                    ++written[static_cast<std::size_t>(state.writer)];
            for (std::size_t at = 0; at < written.size(); ++at)
                if (out_.written[at].equipment)
                    out_.written[at].equipment->changes.reserve(written[at]);
        }
        int named = -1; // the unit whose name `name` points to: a unit's fields come together
        const std::string* name = nullptr;
        for (auto& [key, state] : states_) {
            if (state.writer < 0)
                continue;
            const auto [unit, offset] = key;
            const RecordField* field = fieldOf(offset);
            const auto record = static_cast<std::size_t>(recordOffset(unit));
            if (file_.size() < record + kRecordSize)
                file_.resize(record + kRecordSize, 0);
            const std::size_t at = record + static_cast<std::size_t>(field ? offset : field::kName);
            if (state.value.size() == 1) // most fields: one byte, without a call to copy it
                file_[at] = state.value[0];
            else
                std::copy(state.value.begin(), state.value.end(),
                          file_.begin() + static_cast<std::ptrdiff_t>(at));
            if (!choices_.recordFields)
                continue;
            // The name decoded once for each unit, into its first change, which the vector
            // reserved for it keeps in place.
            std::vector<FieldChange>& changes =
                out_.written[static_cast<std::size_t>(state.writer)].equipment->changes;
            changes.push_back(FieldChange{
                unit, unit != named ? nameOfUnit(original_, unit, state.writerName) : *name, field,
                state.writerBefore, state.value, 0});
            name = &changes.back().unitName;
            named = unit;
        }
        if (count_ != unitCount(file_, "the equipment file"))
            putCount(file_, count_);
        return std::move(file_);
    }

    // The file as it was before the mods, which lives as long as the apply: the units' names
    // in the record are those it held.
    void keepOriginal(ByteSpan original) { original_ = original; }
    int count() const { return count_; }

  private:
    static const RecordField* fieldOf(int offset) {
        // Fields are in offset order: most of them are found at once.
        const std::span<const RecordField> fields = recordFields();
        const auto found = std::lower_bound(
            fields.begin(), fields.end(), offset,
            [](const RecordField& field, int wanted) { return field.offset < wanted; });
        return found != fields.end() && found->offset == offset ? &*found : nullptr;
    }

    // The state of a field, new ones as the file holds them: found among its unit's states, each
    // unit holding a chain of them, as a mod of every unit looks up a million fields.
    FieldState& stateOf(const FieldChange& change) {
        const FieldKey key = keyOf(change.unit, change.field);
        if (firstState_.size() <= static_cast<std::size_t>(change.unit))
            firstState_.resize(static_cast<std::size_t>(count_), -1);
        int& first = firstState_[static_cast<std::size_t>(change.unit)];
        for (int at = first; at >= 0; at = nextState_[static_cast<std::size_t>(at)])
            if (states_[static_cast<std::size_t>(at)].first == key)
                return states_[static_cast<std::size_t>(at)].second;
        nextState_.push_back(first);
        first = static_cast<int>(states_.size());
        states_.emplace_back(key,
                             FieldState{fieldBytesAt(file_, change.unit, change.field), -1, {}});
        return states_.back().second;
    }

    ModEquipment& written(std::size_t index) { return *out_.written[index].equipment; }

    void applyField(std::size_t index, const ModInLoadOrder& mod, const FieldChange& change) {
        // The texts of a conflict, made only when there is one.
        const auto where = [&] {
            return mod.described + " line " + std::to_string(change.line) + ": ";
        };
        if (change.unit >= count_) {
            out_.conflicts.push_back(
                where() + "unit " + std::to_string(change.unit) + " \"" + change.unitName +
                "\" is not in the equipment file, which has " + std::to_string(count_) + " units");
            return;
        }
        FieldState& state = stateOf(change);
        const auto field = [&] {
            return unitText(change.unit, file_) + ": " + fieldCaption(change);
        };
        if (state.value == change.after)
            return;
        if (state.value == change.before) {
            state.writerBefore = std::move(state.value);
            state.value = change.after;
            state.writer = static_cast<int>(index);
            state.writerName = &change.unitName;
            return;
        }
        if (state.writer < 0) {
            out_.conflicts.push_back(where() + field() + " is " +
                                     valueText(change.field, state.value) +
                                     " in the installation, neither the mod's old value " +
                                     valueText(change.field, change.before) + " nor its new " +
                                     valueText(change.field, change.after));
            return;
        }
        const std::string between = field() + " " + valueText(change.field, state.writerBefore) +
                                    " -> " +
                                    out_.written[static_cast<std::size_t>(state.writer)].name +
                                    " " + valueText(change.field, state.value) + ", " +
                                    mod.mod->name + " " + valueText(change.field, change.after);
        if (!choices_.laterWins) {
            out_.conflicts.push_back(between);
            return;
        }
        out_.resolved.push_back("resolved for " + mod.mod->name +
                                ", later in the load order: " + between);
        state = {change.after, static_cast<int>(index), state.writerBefore, &change.unitName};
    }

    Bytes file_;
    ByteSpan original_;
    int count_;
    const ApplyChoices& choices_;
    ModApply& out_;
    std::vector<std::pair<FieldKey, FieldState>> states_;
    std::vector<int> firstState_; // for each unit, the place of its latest state, or -1
    std::vector<int> nextState_;  // for each state, the place of its unit's one before, or -1
};

// One mod's action on a unit of a list.
struct ListAction {
    std::size_t mod;
    bool adds;
    ListUnit unit;
};

std::vector<int> unitsOf(const ListSlots& slots) {
    std::vector<int> units;
    for (const Slot& slot : slots)
        units.push_back(slotValue(slot));
    return units;
}

std::optional<int> unitBefore(const std::vector<int>& list, std::vector<int>::const_iterator at) {
    if (at == list.begin())
        return std::nullopt;
    return *(at - 1);
}

class ListsApply {
  public:
    ListsApply(const ApplyChoices& choices, ModApply& out) : choices_(choices), out_(out) {}

    void add(std::size_t index, const ListChange& change, const std::map<int, int>& renumbered) {
        const auto number = [&renumbered](int unit) {
            const auto found = renumbered.find(unit);
            return found == renumbered.end() ? unit : found->second;
        };
        const auto renumber = [&](ListUnit unit) {
            unit.unit = number(unit.unit);
            if (unit.after)
                unit.after = number(*unit.after);
            return unit;
        };
        std::vector<ListAction>& actions = actions_[change.list];
        for (const ListUnit& unit : change.removed)
            actions.push_back({index, false, renumber(unit)});
        for (const ListUnit& unit : change.added)
            actions.push_back({index, true, renumber(unit)});
    }

    [[nodiscard]] bool empty() const { return actions_.empty(); }

    // The lists after all the mods' actions: removals of all, then additions of all.
    void apply(std::vector<std::vector<int>>& lists) {
        for (auto& [list, actions] : actions_) {
            resolveConflicts(list, actions);
            std::vector<int>& units = lists[static_cast<std::size_t>(list - 1)];
            for (const ListAction& action : actions)
                if (!action.adds)
                    remove(list, action, units);
            for (const ListAction& action : actions)
                if (action.adds)
                    insert(list, action, units);
        }
    }

  private:
    ListChange& written(std::size_t mod, int list) {
        std::vector<ListChange>& lists = out_.written[mod].game->lists;
        if (lists.empty() || lists.back().list != list)
            lists.push_back({list, {}, {}, 0});
        return lists.back();
    }

    // A unit that one mod adds and another removes: the later one's, with --later-wins.
    void resolveConflicts(int list, std::vector<ListAction>& actions) {
        std::set<std::size_t> dropped;
        for (std::size_t a = 0; a < actions.size(); ++a)
            for (std::size_t b = a + 1; b < actions.size(); ++b) {
                const ListAction& first = actions[a];
                const ListAction& second = actions[b];
                if (first.unit.unit != second.unit.unit || first.adds == second.adds ||
                    first.mod == second.mod)
                    continue;
                const ListAction& adding = first.adds ? first : second;
                const ListAction& removing = first.adds ? second : first;
                const std::string line = listTitle(list) + ": unit " +
                                         std::to_string(first.unit.unit) + " added by " +
                                         out_.written[adding.mod].name + ", removed by " +
                                         out_.written[removing.mod].name;
                if (!choices_.laterWins) {
                    out_.conflicts.push_back(line);
                    continue;
                }
                const std::size_t earlier = first.mod < second.mod ? a : b;
                const std::size_t later = earlier == a ? b : a;
                out_.resolved.push_back("resolved for " + out_.written[actions[later].mod].name +
                                        ", later in the load order: " + line);
                dropped.insert(earlier);
            }
        std::vector<ListAction> kept;
        for (std::size_t at = 0; at < actions.size(); ++at)
            if (!dropped.contains(at))
                kept.push_back(actions[at]);
        actions = std::move(kept);
    }

    void remove(int list, const ListAction& action, std::vector<int>& units) {
        const auto at = std::find(units.begin(), units.end(), action.unit.unit);
        if (at == units.end())
            return;
        written(action.mod, list).removed.push_back({action.unit.unit, unitBefore(units, at)});
        std::erase(units, action.unit.unit);
    }

    // After the unit it follows where the list holds that one, at the start when it follows
    // none, at the end otherwise.
    void insert(int list, const ListAction& action, std::vector<int>& units) {
        if (std::find(units.begin(), units.end(), action.unit.unit) != units.end())
            return;
        auto at = units.end();
        if (!action.unit.after)
            at = units.begin();
        else if (const auto follows = std::find(units.rbegin(), units.rend(), *action.unit.after);
                 follows != units.rend())
            at = follows.base();
        at = units.insert(at, action.unit.unit);
        written(action.mod, list).added.push_back({action.unit.unit, unitBefore(units, at)});
        added_.emplace_back(list, action.unit.unit);
    }

  public:
    // The units put into lists, each with its list.
    [[nodiscard]] const std::vector<std::pair<int, int>>& added() const { return added_; }

  private:
    std::vector<std::pair<int, int>> added_;

    const ApplyChoices& choices_;
    ModApply& out_;
    std::map<int, std::vector<ListAction>> actions_;
};

// The lists after the changes, checked as import-lists checks them: their lengths, the slots
// they take, and the units the mods put in (`unitCount` is -1 when no equipment file was given
// to check them against).
void checkLists(const std::vector<std::vector<int>>& lists,
                const std::vector<std::pair<int, int>>& added, int unitCount, ModApply& out) {
    std::vector<ListSlots> slots;
    for (std::size_t at = 0; at < lists.size(); ++at) {
        const std::string title = listTitle(static_cast<int>(at) + 1);
        if (lists[at].size() > static_cast<std::size_t>(kMaxListUnits))
            out.problems.push_back(
                title + ": the list would hold " + std::to_string(lists[at].size()) +
                " units, but a list holds at most " + std::to_string(kMaxListUnits));
        ListSlots list;
        for (const int unit : lists[at])
            list.push_back(encodeSlot(unit));
        slots.push_back(std::move(list));
    }
    for (const auto& [list, unit] : added)
        if (unitCount >= 0 && unit >= unitCount)
            out.problems.push_back(listTitle(list) + ": unit " + std::to_string(unit) +
                                   " is not in the equipment file, which would have " +
                                   std::to_string(unitCount) + " units");
    if (const std::optional<std::string> why = whyListsDoNotFit(slots))
        out.problems.push_back(*why);
}

void noteOtherBase(const ModInLoadOrder& mod, const std::optional<BaseFile>& base,
                   std::optional<ByteSpan> file, std::string_view what, ModApply& out) {
    if (base && file && baseFileOf(*file) != *base)
        out.notes.push_back(mod.described + " was made from another " + std::string(what) +
                            " than this one: each change is checked against what it found");
}

} // namespace

bool writesNothing(const Mod& written) {
    return (!written.equipment ||
            (written.equipment->changes.empty() && written.equipment->appended.empty())) &&
           (!written.game || written.game->lists.empty());
}

void packListsKeepingEnds(const std::vector<std::vector<int>>& lists, const std::vector<Slot>& ends,
                          Bytes& game) {
    std::vector<ListSlots> slots;
    for (const std::vector<int>& list : lists) {
        ListSlots packed;
        for (const int unit : list)
            packed.push_back(encodeSlot(unit));
        slots.push_back(std::move(packed));
    }
    MemoryBytes bytes(std::move(game));
    packLists(bytes, slots);
    int slot = 0;
    for (std::size_t at = 0; at < slots.size(); ++at) {
        slot += static_cast<int>(slots[at].size()) + 1;
        if (at < ends.size() && ends[at] != kTerminator)
            writeSlot(bytes, tableSlotOffset(slot), ends[at]);
    }
    game = std::move(bytes).release();
}

void addNewCheckProblems(std::optional<ByteSpan> equipmentBefore,
                         std::optional<ByteSpan> gameBefore,
                         const std::optional<Bytes>& equipmentAfter,
                         const std::optional<Bytes>& gameAfter,
                         std::vector<std::string>& problems) {
    const auto span = [](const std::optional<Bytes>& bytes) {
        return bytes ? std::optional<ByteSpan>(*bytes) : std::nullopt;
    };
    for (std::string& problem :
         newCheckProblems(equipmentBefore, gameBefore, span(equipmentAfter), span(gameAfter)))
        problems.push_back("check would find: " + std::move(problem));
}

std::vector<std::string> newCheckProblems(std::optional<ByteSpan> equipmentBefore,
                                          std::optional<ByteSpan> gameBefore,
                                          std::optional<ByteSpan> equipmentAfter,
                                          std::optional<ByteSpan> gameAfter) {
    const auto inMemory = [](std::optional<ByteSpan> bytes,
                             std::string_view what) -> std::optional<NamedFile> {
        if (!bytes)
            return std::nullopt;
        // A view of the bytes, which outlive the check: a copy of a large file is its size in
        // memory taken anew.
        return NamedFile{std::string(what), "", "", *bytes, nullptr, nullptr, false};
    };
    const auto problemsOf = [&](std::optional<ByteSpan> equipment, std::optional<ByteSpan> game) {
        std::set<std::string> problems;
        for (const Finding& finding :
             checkGameData(inMemory(equipment, kEquipmentFile), inMemory(game, kGameFile)))
            if (finding.problem)
                problems.insert(finding.file + (finding.where.empty() ? "" : ", " + finding.where) +
                                ": " + finding.message);
        return problems;
    };
    const std::set<std::string> before = problemsOf(equipmentBefore, gameBefore);
    std::vector<std::string> added;
    for (const std::string& problem : problemsOf(equipmentAfter, gameAfter))
        if (!before.contains(problem))
            added.push_back(problem);
    return added;
}

ModApply applyMods(const std::vector<ModInLoadOrder>& mods, std::optional<ByteSpan> equipment,
                   std::optional<ByteSpan> game, const ApplyChoices& choices) {
    ModApply out;
    std::optional<EquipmentApply> units;
    if (equipment) {
        units.emplace(Bytes(equipment->begin(), equipment->end()), choices, out);
        units->keepOriginal(*equipment);
    }
    ListsApply lists(choices, out);
    for (std::size_t index = 0; index < mods.size(); ++index) {
        const ModInLoadOrder& mod = mods[index];
        Mod& written = out.written.emplace_back();
        written.name = mod.mod->name;
        written.description = mod.mod->description;
        std::map<int, int> renumbered;
        if (const std::optional<ModEquipment>& changes = mod.mod->equipment) {
            noteOtherBase(mod, changes->base, equipment, kEquipmentFile, out);
            if (!units) {
                out.conflicts.push_back(mod.described +
                                        " changes the equipment file, which was not given");
                continue;
            }
            written.equipment = ModEquipment{std::nullopt, units->count(), {}, {}};
            const int first = units->apply(index, mod, *changes);
            written.equipment->units = first;
            for (std::size_t at = 0; at < changes->appended.size(); ++at)
                renumbered[changes->units + static_cast<int>(at)] = first + static_cast<int>(at);
        }
        if (const std::optional<ModGame>& changes = mod.mod->game) {
            noteOtherBase(mod, changes->base, game, kGameFile, out);
            if (!game) {
                out.conflicts.push_back(mod.described +
                                        " changes the game executable, which was not given");
                continue;
            }
            written.game = ModGame{};
            for (const ListChange& change : changes->lists)
                lists.add(index, change, renumbered);
        }
    }
    if (units)
        out.equipment = units->finish();
    const int unitCount = out.equipment ? units->count() : -1;
    if (game) {
        out.game = Bytes(game->begin(), game->end());
        if (!lists.empty()) {
            if (const std::optional<std::string> cut = whyTableIsCut(std::ssize(*game)))
                throw Failure("The game executable " + *cut + "; nothing was written.");
            const TableLists table = readTableLists(*game);
            if (table.lists.size() < static_cast<std::size_t>(kListCount)) {
                out.problems.push_back("the game executable's table ends only " +
                                       std::to_string(table.lists.size()) + " of its " +
                                       std::to_string(kListCount) +
                                       " lists (`kavrell-data check` says more)");
            } else {
                std::vector<std::vector<int>> changed;
                for (const ListSlots& list : table.lists)
                    changed.push_back(unitsOf(list));
                lists.apply(changed);
                checkLists(changed, lists.added(), unitCount, out);
                if (out.problems.empty() && out.conflicts.empty())
                    packListsKeepingEnds(changed, table.terminators, *out.game);
            }
        }
    }
    for (Mod& written : out.written)
        if (written.game)
            std::sort(written.game->lists.begin(), written.game->lists.end(),
                      [](const ListChange& a, const ListChange& b) { return a.list < b.list; });
    if (out.conflicts.empty() && out.problems.empty())
        addNewCheckProblems(equipment, game, out.equipment, out.game, out.problems);
    return out;
}

} // namespace kavrell::data
