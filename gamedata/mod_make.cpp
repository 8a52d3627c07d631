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
#include <array>
#include <cstring>
#include <span>
#include <stdexcept>

namespace kavrell::data {

namespace {

constexpr std::string_view kOriginalEquipment = "the original equipment file";
constexpr std::string_view kChangedEquipment = "the changed equipment file";

void refuseFewerUnits(int original, int changed) {
    if (changed < original)
        throw Failure("The changed equipment file has " + std::to_string(changed) +
                      " units, the original " + std::to_string(original) +
                      ": a mod takes no unit away. Nothing was written.");
}

// Each change of a unit from its record `before` to `after`: its name, then its fields in the
// record's order.
template <typename Visit>
void forEachFieldChange(int unit, const Record& before, const Record& after, Visit visit) {
    const std::string name = decodeName(before);
    const auto nameAt = [](const Record& record) {
        return std::span(record).subspan(field::kName, kNameLength);
    };
    if (!std::ranges::equal(nameAt(before), nameAt(after)))
        visit(FieldChange{unit, name, nullptr, fieldBytes(before, nullptr),
                          fieldBytes(after, nullptr), 0});
    for (const RecordField& field : recordFields()) {
        const auto at = static_cast<std::size_t>(field.offset);
        if (before[at] != after[at])
            visit(FieldChange{unit, name, &field, fieldBytes(before, &field),
                              fieldBytes(after, &field), 0});
    }
}

// The bytes of a changed file that a mod cannot carry, as mod make refuses them.
Failure uncarried(const ByteRuns& runs, std::string_view what, std::string_view why) {
    return Failure("The changed " + std::string(what) + " differs from its original where " +
                   std::string(why) + ": " + bytesAtText(runs) +
                   ". mod make refuses it; nothing was written.");
}

constexpr std::string_view kEquipmentFileUncarried =
    "a mod carries no change (after the last unit, or past the file's end)";

ModEquipment equipmentChanges(const FileChange& files) {
    const UnitRecords original = readUnitRecords(files.original, std::string(kOriginalEquipment));
    const UnitRecords changed = readUnitRecords(files.changed, std::string(kChangedEquipment));
    refuseFewerUnits(original.count, changed.count);
    ModEquipment mod{baseFileOf(files.original), original.count, {}, {}};
    // Room for a change of each unit at once, as a mod of every unit has: grown step by step,
    // the changes would be copied again and again, into memory each time new.
    mod.changes.reserve(static_cast<std::size_t>(original.count));
    for (int unit = 0; unit < original.count; ++unit) {
        const Record before = original.record(unit);
        const Record after = changed.record(unit);
        if (before != after)
            forEachFieldChange(unit, before, after, [&mod](FieldChange change) {
                mod.changes.push_back(std::move(change));
            });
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
            throw uncarried(runs, what, why);
    };
    if (!applied.conflicts.empty() || !applied.problems.empty())
        throw Failure("The changes cannot be applied to the originals: " +
                      (applied.conflicts.empty() ? applied.problems : applied.conflicts).front() +
                      ". Nothing was written.");
    if (equipment)
        refuse(equipment->changed, *applied.equipment, "equipment file", kEquipmentFileUncarried);
    if (game)
        refuse(game->changed, *applied.game, "game executable",
               "a mod carries no change (outside the purchase-list table, a list's end, the "
               "order of a list's units, or a unit twice in a list)");
}

void checkNameAndDescription(const std::string& name, const std::string& description) {
    if (name.empty())
        throw Failure("A mod needs a name: give --name.");
    // The mod file is UTF-8 text: a name or description that is none cannot be written into it.
    try {
        (void)nlohmann::json(name).dump();
        (void)nlohmann::json(description).dump();
    } catch (const nlohmann::json::type_error&) {
        throw Failure("The mod's name and description must be UTF-8 text. Nothing was written.");
    }
}

// How many units of a file read in pieces a piece holds: about 100 KB, which the processor's
// caches keep while the two files' pieces are compared.
constexpr int kUnitsAPiece = 2048;
constexpr std::size_t kBytesAPiece = 128 << 10;

// The file's bytes from `begin` up to `end`, given to `take` a piece at a time.
template <typename Take>
void forEachPiece(const NamedFileInPieces& file, std::size_t begin, std::size_t end, Take take) {
    Bytes piece(std::min(kBytesAPiece, end > begin ? end - begin : 0));
    for (std::size_t at = begin; at < end; at += piece.size()) {
        const std::span<std::uint8_t> into(piece.data(), std::min(piece.size(), end - at));
        file.read(at, into);
        take(ByteSpan(into));
    }
}

// The count of units a file read in pieces holds, read as readUnitRecords reads it.
int unitCountOf(const NamedFileInPieces& file, std::string_view described) {
    std::array<std::uint8_t, kFirstRecordOffset> header{};
    const std::size_t held = std::min(header.size(), file.pieces->size());
    file.read(0, std::span(header.data(), held));
    return unitCount(ByteSpan(header.data(), held), std::string(described));
}

// A file's bytes from `begin` to its end; none when it ends before.
Bytes bytesFrom(const NamedFileInPieces& file, std::size_t begin) {
    Bytes bytes;
    forEachPiece(file, begin, file.pieces->size(), [&bytes](ByteSpan piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    });
    return bytes;
}

// The records of an equipment file read in pieces, front to back, each handed to `checksum`
// (when given) as its piece is read.
class RecordsInPieces {
  public:
    RecordsInPieces(const NamedFileInPieces& file, int count, ChecksumInPieces* checksum)
        : file_(file), count_(count), checksum_(checksum) {}

    // The record of `unit`, which is the one asked for before or after it.
    Record record(int unit) {
        if (unit >= first_ + held_) {
            first_ = unit;
            held_ = std::min(kUnitsAPiece, count_ - unit);
            piece_.resize(static_cast<std::size_t>(held_) * kRecordSize);
            file_.read(static_cast<std::size_t>(recordOffset(unit)), piece_);
            if (checksum_)
                checksum_->add(piece_);
        }
        Record record;
        std::memcpy(record.data(),
                    piece_.data() + static_cast<std::size_t>(unit - first_) * kRecordSize,
                    kRecordSize);
        return record;
    }

  private:
    const NamedFileInPieces& file_;
    int count_;
    ChecksumInPieces* checksum_;
    Bytes piece_;
    int first_ = 0;
    int held_ = 0;
};

// Whether the name and the fields hold every byte of a record, so that a unit's changed bytes
// are all changes of its fields.
bool fieldsHoldWholeRecord() {
    std::array<bool, kRecordSize> held{};
    std::fill_n(held.begin() + field::kName, kNameLength, true);
    for (const RecordField& field : recordFields())
        held[static_cast<std::size_t>(field.offset)] = true;
    return std::ranges::all_of(held, [](bool byte) { return byte; });
}

} // namespace

EquipmentModInPieces::EquipmentModInPieces(std::string name, std::string description,
                                           const NamedFileInPieces& original,
                                           const NamedFileInPieces& changed)
    : name_(std::move(name)), description_(std::move(description)), original_(original),
      changed_(changed) {
    checkNameAndDescription(name_, description_);
    originalCount_ = unitCountOf(original, kOriginalEquipment);
    changedCount_ = unitCountOf(changed, kChangedEquipment);
    refuseFewerUnits(originalCount_, changedCount_);
    // Past the last unit, the mod applied keeps the original's bytes: the changed file's must be
    // the same.
    const auto end = static_cast<std::size_t>(recordOffset(changedCount_));
    const Bytes originalRest = bytesFrom(original, end);
    const Bytes changedRest = bytesFrom(changed, end);
    ByteRuns runs = differingRuns(changedRest, originalRest, 0,
                                  std::max(changedRest.size(), originalRest.size()));
    for (auto& [first, last] : runs) {
        first += end;
        last += end;
    }
    if (!runs.empty())
        throw uncarried(runs, "equipment file", kEquipmentFileUncarried);
    ChecksumInPieces checksum;
    forEachPiece(original, 0, original.pieces->size(),
                 [&checksum](ByteSpan piece) { checksum.add(piece); });
    base_ = BaseFile{original.pieces->size(), checksum.text()};
}

std::size_t EquipmentModInPieces::write(std::string& text,
                                        const std::function<void()>& passOn) const {
    if (!fieldsHoldWholeRecord())
        throw std::logic_error("a record holds bytes that are neither its name nor a field");
    appendModStart(text, name_, description_);
    text += kEquipmentSectionKey;
    EquipmentSectionText section(text, base_, originalCount_, 2);
    // The original is read again as it is compared: its checksum, taken anew, tells whether it
    // changed since the base was taken.
    ChecksumInPieces again;
    forEachPiece(original_, 0, std::min<std::size_t>(kFirstRecordOffset, original_.pieces->size()),
                 [&again](ByteSpan piece) { again.add(piece); });
    RecordsInPieces before(original_, originalCount_, &again);
    RecordsInPieces after(changed_, changedCount_, nullptr);
    std::size_t lines = 0;
    for (int unit = 0; unit < originalCount_; ++unit) {
        const Record was = before.record(unit);
        const Record is = after.record(unit);
        if (was == is)
            continue;
        forEachFieldChange(unit, was, is, [&section, &lines](const FieldChange& change) {
            section.change(change);
            ++lines;
        });
        passOn();
    }
    for (int unit = originalCount_; unit < changedCount_; ++unit) {
        section.appended(AppendedUnit{unit, after.record(unit), 0});
        ++lines;
        passOn();
    }
    section.end();
    appendModEnd(text);
    forEachPiece(original_, static_cast<std::size_t>(recordOffset(originalCount_)),
                 original_.pieces->size(), [&again](ByteSpan piece) { again.add(piece); });
    if (again.text() != base_.checksum)
        throw Failure("The original equipment file changed while mod make read it. Nothing was "
                      "written; run the command again.");
    return lines;
}

Mod makeMod(const std::string& name, const std::string& description,
            const std::optional<FileChange>& equipment, const std::optional<FileChange>& game) {
    checkNameAndDescription(name, description);
    Mod mod{name, description, std::nullopt, std::nullopt};
    if (equipment)
        mod.equipment = equipmentChanges(*equipment);
    if (game)
        mod.game = gameChanges(*game);
    checkCarriesAll(mod, equipment, game);
    return mod;
}

} // namespace kavrell::data
