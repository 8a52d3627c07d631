// SPDX-License-Identifier: GPL-3.0-or-later
// A mod made from an original and a changed pair of files, and checked by applying it.
#include "gamedata/mod_make.h"

#include "formats/purchase_table.h"
#include "formats/table_lists.h"
#include "gamedata/byte_runs.h"
#include "gamedata/mod_apply.h"
#include "gamedata/unit_table.h"
#include "platform/failure.h"

#include <algorithm>
#include <span>

namespace kavrell::data {

namespace {

ModEquipment equipmentChanges(const FileChange& files) {
    const UnitRecords original = readUnitRecords(files.original, "the original equipment file");
    const UnitRecords changed = readUnitRecords(files.changed, "the changed equipment file");
    if (changed.count < original.count)
        throw Failure("The changed equipment file has " + std::to_string(changed.count) +
                      " units, the original " + std::to_string(original.count) +
                      ": a mod takes no unit away. Nothing was written.");
    ModEquipment mod{baseFileOf(files.original), original.count, {}, {}};
    // Room for a change of each unit at once, as a mod of every unit has: grown step by step,
    // the changes would be copied again and again, into memory each time new.
    mod.changes.reserve(static_cast<std::size_t>(original.count));
    for (int unit = 0; unit < original.count; ++unit) {
        const Record before = original.record(unit);
        const Record after = changed.record(unit);
        if (before == after)
            continue;
        const std::string name = decodeName(before);
        const auto nameAt = [](const Record& record) {
            return std::span(record).subspan(field::kName, kNameLength);
        };
        if (!std::ranges::equal(nameAt(before), nameAt(after)))
            mod.changes.push_back(FieldChange{unit, name, nullptr, fieldBytes(before, nullptr),
                                              fieldBytes(after, nullptr), 0});
        for (const RecordField& field : recordFields()) {
            const auto at = static_cast<std::size_t>(field.offset);
            if (before[at] != after[at])
                mod.changes.push_back(FieldChange{unit, name, &field, fieldBytes(before, &field),
                                                  fieldBytes(after, &field), 0});
        }
    }
    for (int unit = original.count; unit < changed.count; ++unit)
        mod.appended.push_back({unit, changed.record(unit), 0});
    return mod;
}

// The units of a list taken out (each with the unit before it in the original) and put in
// (each with the unit before it in the changed list), as sets.
ListChange listChange(int list, const ListSlots& original, const ListSlots& changed) {
    ListChange change{list, {}, {}, 0};
    const auto holds = [](const ListSlots& slots, Slot slot) {
        return std::find(slots.begin(), slots.end(), slot) != slots.end();
    };
    const auto before = [](const ListSlots& slots, std::size_t at) -> std::optional<int> {
        if (at == 0)
            return std::nullopt;
        return slotValue(slots[at - 1]);
    };
    for (std::size_t at = 0; at < original.size(); ++at)
        if (!holds(changed, original[at]) &&
            std::find(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at),
                      original[at]) == original.begin() + static_cast<std::ptrdiff_t>(at))
            change.removed.push_back({slotValue(original[at]), before(original, at)});
    for (std::size_t at = 0; at < changed.size(); ++at)
        if (!holds(original, changed[at]) &&
            std::find(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(at),
                      changed[at]) == changed.begin() + static_cast<std::ptrdiff_t>(at))
            change.added.push_back({slotValue(changed[at]), before(changed, at)});
    return change;
}

ModGame gameChanges(const FileChange& files) {
    for (const auto& [bytes, which] :
         {std::pair{files.original, "original"}, std::pair{files.changed, "changed"}}) {
        if (const std::optional<std::string> cut = whyTableIsCut(std::ssize(bytes)))
            throw Failure(std::string("The ") + which + " game executable " + *cut +
                          ". Nothing was written.");
        if (readTableLists(bytes).lists.size() < static_cast<std::size_t>(kListCount))
            throw Failure(std::string("The ") + which +
                          " game executable's table does not end all its " +
                          std::to_string(kListCount) +
                          " lists (`kavrell-data check` says more); a mod carries lists list by "
                          "list. Nothing was written.");
    }
    const TableLists original = readTableLists(files.original);
    const TableLists changed = readTableLists(files.changed);
    ModGame mod{baseFileOf(files.original), {}};
    for (int at = 0; at < kListCount; ++at)
        if (original.lists[at] != changed.lists[at]) {
            ListChange change = listChange(at + 1, original.lists[at], changed.lists[at]);
            if (!change.added.empty() || !change.removed.empty())
                mod.lists.push_back(std::move(change));
        }
    return mod;
}

// The mod applied to the originals must give the changed files: every byte that it does not,
// it cannot carry.
void checkCarriesAll(const Mod& mod, const std::optional<FileChange>& equipment,
                     const std::optional<FileChange>& game) {
    const auto originalOf = [](const std::optional<FileChange>& files) {
        return files ? std::optional<ByteSpan>(files->original) : std::nullopt;
    };
    const ModApply applied = applyMods({{&mod, "the mod"}}, originalOf(equipment), originalOf(game),
                                       {.laterWins = false, .recordFields = false});
    const auto refuse = [](ByteSpan changed, const Bytes& made, std::string_view what,
                           std::string_view why) {
        const ByteRuns runs =
            differingRuns(changed, made, 0, std::max(changed.size(), made.size()));
        if (!runs.empty())
            throw Failure("The changed " + std::string(what) + " differs from its original where " +
                          std::string(why) + ": " + bytesAtText(runs) +
                          ". mod make refuses it; nothing was written.");
    };
    if (!applied.conflicts.empty() || !applied.problems.empty())
        throw Failure("The changes cannot be applied to the originals: " +
                      (applied.conflicts.empty() ? applied.problems : applied.conflicts).front() +
                      ". Nothing was written.");
    if (equipment)
        refuse(equipment->changed, *applied.equipment, "equipment file",
               "a mod carries no change (after the last unit, or past the file's end)");
    if (game)
        refuse(game->changed, *applied.game, "game executable",
               "a mod carries no change (outside the purchase-list table, a list's end, the "
               "order of a list's units, or a unit twice in a list)");
}

} // namespace

Mod makeMod(const std::string& name, const std::string& description,
            const std::optional<FileChange>& equipment, const std::optional<FileChange>& game) {
    if (name.empty())
        throw Failure("A mod needs a name: give --name.");
    // The mod file is UTF-8 text: a name or description that is none cannot be written into it.
    try {
        (void)nlohmann::json(name).dump();
        (void)nlohmann::json(description).dump();
    } catch (const nlohmann::json::type_error&) {
        throw Failure("The mod's name and description must be UTF-8 text. Nothing was written.");
    }
    Mod mod{name, description, std::nullopt, std::nullopt};
    if (equipment)
        mod.equipment = equipmentChanges(*equipment);
    if (game)
        mod.game = gameChanges(*game);
    checkCarriesAll(mod, equipment, game);
    return mod;
}

} // namespace kavrell::data
