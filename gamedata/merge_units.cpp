// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of three versions of the equipment file: unit by unit, field by field.

#include "formats/byte_store.h"
#include "gamedata/merge_pieces.h"
#include "platform/failure.h"

#include <algorithm>
#include <cstring>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The units of a version, which must hold every record its count names.
UnitRecords unitsOf(const Version& version) {
    const UnitRecords units = readUnitRecords(version.bytes, version.described);
    BytesView bytes(version.bytes);
    if (const std::optional<std::string> why =
            whyNotAnEquipmentFile(bytes, static_cast<long long>(version.bytes.size())))
        throw Failure(version.described + " " + *why + "; nothing was merged.");
    return units;
}

std::optional<Record> unitOf(const UnitRecords& units, int unit) {
    if (unit >= units.count)
        return std::nullopt;
    return units.record(unit);
}

struct ThreeUnits {
    UnitRecords base;
    UnitRecords ours;
    UnitRecords theirs;
};

// "unit 12 "Panzer IV"", named as BASE names it; a unit that BASE does not have by its number.
std::string unitTitle(int unit, const std::optional<Record>& base) {
    return "unit " + std::to_string(unit) + (base ? " " + quoted(decodeName(*base)) : "");
}

bool isField(const UnitColumn& column) {
    return column.kind != UnitColumn::Kind::Unit && column.kind != UnitColumn::Kind::ClassText;
}

// Where a field that a column shows lies in a record: the name's 20 bytes, or one.
struct FieldPlace {
    const UnitColumn* column;
    std::size_t offset;
    std::size_t length;
};

// The fields of a record in the order of the unit table's columns, found once: a unit's merge
// then only compares bytes.
const std::vector<FieldPlace>& fieldPlaces() {
    static const std::vector<FieldPlace> places = [] {
        std::vector<FieldPlace> found;
        for (const UnitColumn& column : unitColumns()) {
            if (!isField(column))
                continue;
            if (column.kind == UnitColumn::Kind::Name)
                found.push_back({&column, field::kName, kNameLength});
            else
                found.push_back({&column, static_cast<std::size_t>(column.field->offset), 1});
        }
        return found;
    }();
    return places;
}

// Whether two records hold the same bytes in a field: a byte compared as it is, the name's 20
// with memcmp.
bool sameField(const FieldPlace& field, const std::uint8_t* a, const std::uint8_t* b) {
    if (field.length == 1)
        return a[field.offset] == b[field.offset];
    return std::memcmp(a + field.offset, b + field.offset, field.length) == 0;
}

// Whole records at once, which memcmp compares fastest.
bool sameRecord(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string fieldText(const UnitColumn& column, int unit, const Record& record) {
    const std::string text = unitCell(column, unit, record);
    return column.kind == UnitColumn::Kind::Name ? quoted(text) : text;
}

Conflict fieldConflict(int unit, const UnitColumn& column, const Record& base, const Record& ours,
                       const Record& theirs) {
    std::string line = unitTitle(unit, base) + ": " + column.header + " " +
                       threeValues(fieldText(column, unit, base), fieldText(column, unit, ours),
                                   fieldText(column, unit, theirs));
    if (column.kind == UnitColumn::Kind::Name && decodeName(ours) == decodeName(theirs))
        line += " (the bytes after the name's end differ)";
    Json json{{"unit", unit}, {"name", decodeName(base)}, {"field", column.header}};
    json.update(threeValuesJson(unitCell(column, unit, base), unitCell(column, unit, ours),
                                unitCell(column, unit, theirs)));
    return {line, json};
}

Record recordOf(std::span<const std::uint8_t> bytes) {
    Record record;
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

// The three records of a unit that every version holds, where they lie.
struct HeldRecords {
    std::span<const std::uint8_t> base;
    std::span<const std::uint8_t> ours;
    std::span<const std::uint8_t> theirs;
};

// A unit that both sides changed, field by field, into `merged`, which holds OURS's record:
// only the fields that THEIRS brings are written over it.
void mergeFields(int unit, const HeldRecords& records, std::span<std::uint8_t> merged,
                 const MergeChoices& choices, FileMerge& out) {
    for (const FieldPlace& field : fieldPlaces()) {
        const auto same = [&](const std::uint8_t* a, const std::uint8_t* b) {
            return sameField(field, a, b);
        };
        const Pick picked =
            pick(records.base.data(), records.ours.data(), records.theirs.data(), same);
        if (picked == Pick::Ours)
            continue; // already in the merged record
        if (picked == Pick::Conflict)
            out.conflicts.push_back(fieldConflict(unit, *field.column, recordOf(records.base),
                                                  recordOf(records.ours),
                                                  recordOf(records.theirs)));
        if (sideOf(picked, choices) == Side::Theirs)
            std::ranges::copy(records.theirs.subspan(field.offset, field.length),
                              merged.begin() + field.offset);
    }
}

// The captions of the fields in which two records differ.
std::string differingFields(int unit, const Record& a, const Record& b) {
    std::string fields;
    for (const UnitColumn& column : unitColumns())
        if (isField(column) && unitCell(column, unit, a) != unitCell(column, unit, b))
            fields += (fields.empty() ? "" : ", ") + column.header;
    return fields.empty() ? "the bytes after the name's end" : fields;
}

// A unit that one side or both lack: appended by one side or both, or cut off by one.
Conflict unitConflict(int unit, const std::optional<Record>& base,
                      const std::optional<Record>& ours, const std::optional<Record>& theirs) {
    Json json{{"unit", unit}};
    if (!base) {
        std::string line = unitTitle(unit, base) + ": appended by both sides, ours " +
                           quoted(decodeName(*ours)) + ", theirs " + quoted(decodeName(*theirs));
        if (decodeName(*ours) == decodeName(*theirs))
            line += ", which differ in " + differingFields(unit, *ours, *theirs);
        json.update({{"field", "appended"}, {"ours", decodeName(*ours)}});
        json["theirs"] = decodeName(*theirs);
        return {line, json};
    }
    const Side cut = ours ? Side::Theirs : Side::Ours;
    const Side changed = ours ? Side::Ours : Side::Theirs;
    json.update({{"name", decodeName(*base)}, {"field", "removed"}});
    json["removed by"] = sideName(cut);
    return {unitTitle(unit, base) + ": removed by " + std::string(sideName(cut)) + ", changed by " +
                std::string(sideName(changed)),
            json};
}

// The record of a unit that a version holds, where it lies.
std::span<const std::uint8_t> heldRecord(const UnitRecords& units, int unit) {
    return units.bytes.subspan(static_cast<std::size_t>(recordOffset(unit)), kRecordSize);
}

// A unit that one version lacks at least: appended by one side or both, or cut off by one.
std::optional<Record> mergeUnit(int unit, const ThreeUnits& units, const MergeChoices& choices,
                                FileMerge& out) {
    const std::optional<Record> base = unitOf(units.base, unit);
    const std::optional<Record> ours = unitOf(units.ours, unit);
    const std::optional<Record> theirs = unitOf(units.theirs, unit);
    const Pick picked = pick(base, ours, theirs);
    if (picked == Pick::Conflict)
        out.conflicts.push_back(unitConflict(unit, base, ours, theirs));
    return sideOf(picked, choices) == Side::Ours ? ours : theirs;
}

// The units that every version holds, into `merged`, which holds OURS's records there: most
// units are the same on one side at least, and are compared whole where they lie.
void mergeHeldUnits(const ThreeUnits& units, int end, const MergeChoices& choices, FileMerge& out) {
    for (int unit = 0; unit < end; ++unit) {
        const HeldRecords records{heldRecord(units.base, unit), heldRecord(units.ours, unit),
                                  heldRecord(units.theirs, unit)};
        const Pick whole = pick(records.base, records.ours, records.theirs, sameRecord);
        if (whole == Pick::Ours)
            continue;
        const std::span<std::uint8_t> merged =
            std::span(out.merged)
                .subspan(static_cast<std::size_t>(recordOffset(unit)), kRecordSize);
        if (whole == Pick::Theirs)
            std::ranges::copy(records.theirs, merged.begin());
        else
            mergeFields(unit, records, merged, choices, out);
    }
}

// Whether both sides appended units, and some of them differently.
bool appendedDifferently(const ThreeUnits& units) {
    for (int unit = units.base.count; unit < std::min(units.ours.count, units.theirs.count); ++unit)
        if (units.ours.record(unit) != units.theirs.record(unit))
            return true;
    return false;
}

// "unit 4" or "units 4 to 6", for the units from `first` up to before `end`.
std::string unitRange(int first, int end) {
    if (end - first == 1)
        return "unit " + std::to_string(first);
    return "units " + std::to_string(first) + " to " + std::to_string(end - 1);
}

// --append-both: after BASE's units, OURS's appended units, then THEIRS's.
std::vector<std::optional<Record>> appendBoth(const ThreeUnits& units, EquipmentMerge& out) {
    std::vector<std::optional<Record>> appended;
    for (int unit = units.base.count; unit < units.ours.count; ++unit)
        appended.push_back(units.ours.record(unit));
    for (int unit = units.base.count; unit < units.theirs.count; ++unit)
        appended.push_back(units.theirs.record(unit));
    const MovedUnits moved{units.base.count, units.theirs.count,
                           units.ours.count - units.base.count};
    out.theirsMoved = moved;
    out.notes.push_back("both sides appended units: theirs's " + unitRange(moved.first, moved.end) +
                        (moved.end - moved.first == 1 ? " is" : " are") + " the merged file's " +
                        unitRange(moved.first + moved.shift, moved.end + moved.shift) +
                        ", after ours's");
    return appended;
}

// The units from `first` on, which some version lacks: appended or cut off.
std::vector<std::optional<Record>> mergeUnheldUnits(const ThreeUnits& units, int first,
                                                    const MergeChoices& choices,
                                                    EquipmentMerge& out) {
    if (choices.appendBoth && appendedDifferently(units))
        return appendBoth(units, out);
    std::vector<std::optional<Record>> merged;
    const int most = std::max({units.base.count, units.ours.count, units.theirs.count});
    for (int unit = first; unit < most; ++unit)
        merged.push_back(mergeUnit(unit, units, choices, out));
    const UnitRecords& preferred = choices.prefer == Side::Theirs ? units.theirs : units.ours;
    const std::optional<std::size_t> hole = closeHole(
        merged, [](const std::optional<Record>& unit) { return !unit; },
        [&](std::size_t at) { return unitOf(preferred, first + static_cast<int>(at)); });
    if (hole) {
        Json json{{"field", "count"}};
        json.update(threeValuesJson(units.base.count, units.ours.count, units.theirs.count));
        out.conflicts.push_back(
            {"the unit count " +
                 threeValues(std::to_string(units.base.count), std::to_string(units.ours.count),
                             std::to_string(units.theirs.count)) +
                 ": units removed by one side lie before units that the other keeps",
             json});
    }
    return merged;
}

// The count, and the units from `first` on, written over the merged bytes, which are long
// enough for them.
void writeUnheldUnits(int first, const std::vector<std::optional<Record>>& units, Bytes& merged) {
    MemoryBytes header;
    writeCount(header, first + static_cast<int>(units.size()));
    std::copy(header.bytes().begin(), header.bytes().end(), merged.begin() + kCountOffset);
    for (std::size_t at = 0; at < units.size(); ++at)
        std::copy(units[at]->begin(), units[at]->end(),
                  merged.begin() + recordOffset(first + static_cast<long long>(at)));
}

} // namespace

EquipmentMerge mergeEquipment(const ThreeVersions& files, const MergeChoices& choices) {
    const ThreeUnits units{unitsOf(files.base), unitsOf(files.ours), unitsOf(files.theirs)};
    EquipmentMerge out;
    out.baseCount = units.base.count;
    out.ours = units.ours;
    out.theirs = units.theirs;
    const int held = std::min({units.base.count, units.ours.count, units.theirs.count});
    std::vector<std::optional<Record>> unheld = mergeUnheldUnits(units, held, choices, out);
    if (held + std::ssize(unheld) > kMaxCount) {
        out.problems.push_back(std::string(kMergedEquipmentFile) + " would hold " +
                               std::to_string(held + std::ssize(unheld)) +
                               " units, but its count holds at most " + std::to_string(kMaxCount));
        unheld.resize(static_cast<std::size_t>(kMaxCount - held));
    }
    const auto recordsEnd = static_cast<std::size_t>(recordOffset(held + std::ssize(unheld)));
    const int most = std::max({units.base.count, units.ours.count, units.theirs.count});
    const LooseBytes afterUnits{"after the last unit", recordsEnd, 0, 0,
                                static_cast<std::size_t>(recordOffset(most))};
    out.merged = mergeLooseBytes(files, afterUnits, choices, out);
    if (out.merged.size() < recordsEnd)
        out.merged.resize(recordsEnd, 0);
    // The units that every version holds go first in the list of conflicts, as in the file.
    const auto toldBefore = std::ssize(out.conflicts);
    mergeHeldUnits(units, held, choices, out);
    std::rotate(out.conflicts.begin(), out.conflicts.begin() + toldBefore, out.conflicts.end());
    writeUnheldUnits(held, unheld, out.merged);
    return out;
}

} // namespace kavrell::data
