// SPDX-License-Identifier: GPL-3.0-or-later
// The record of applied mods: written, read back checked, and what status and remove make of it.
#include "gamedata/mod_record.h"

#include "formats/table_lists.h"
#include "gamedata/mod_apply.h"
#include "gamedata/unit_table.h"

#include <algorithm>
#include <ranges>

namespace kavrell::data {

namespace {

using Node = JsonPlaces::Node;
using Json = nlohmann::ordered_json;

// readRecordTaking refuses a record whose "format" is other text or whose "version" is any other
// number, and appendRecordText writes both first.
constexpr std::string_view kRecordFormat = "kavrell-data applied mods";
constexpr int kRecordVersion = 1;

// For example, unit 12 whose decoded name is X gives `unit 12 "X"`, the form every message about a
// unit's field begins with.
std::string unitText(int unit, const Record& record) {
    return "unit " + std::to_string(unit) + " \"" + decodeName(record) + "\"";
}

// The table's lists as plain unit values, in table order: index n holds list n + 1, which is why
// changedSince and removeMod index them with change.list - 1.
std::vector<std::vector<int>> listsOf(ByteSpan game) {
    std::vector<std::vector<int>> lists;
    for (const ListSlots& list : readTableLists(game).lists) {
        std::vector<int> units;
        for (const Slot& slot : list)
            units.push_back(slotValue(slot));
        lists.push_back(std::move(units));
    }
    return lists;
}

bool holds(const std::vector<int>& list, int unit) {
    return std::find(list.begin(), list.end(), unit) != list.end();
}

// For example, inList(3, 40, "added, is not in the list") gives list 3's title, then ": unit 40,
// which the mod added, is not in the list".
std::string inList(int list, int unit, std::string_view what) {
    return listTitle(list) + ": unit " + std::to_string(unit) + ", which the mod " +
           std::string(what);
}

// The units a mod appended: where they no longer stand as it wrote them, or are no longer the
// last units, so that they cannot be taken away without renumbering those after them.
void checkAppended(const ModEquipment& written, ByteSpan equipment, bool removing,
                   std::vector<std::string>& found) {
    // Returning here also keeps appended.back() below from being read on an empty vector.
    if (written.appended.empty())
        return;
    const int count = unitCount(equipment, "the equipment file");
    // An appended unit counts as the mod's only while it is inside the unit count and its whole
    // record still equals the one the mod wrote.
    for (const AppendedUnit& unit : written.appended)
        if (unit.unit >= count || recordAt(equipment, unit.unit) != unit.record)
            found.push_back("unit " + std::to_string(unit.unit) +
                            ", which the mod appended, is not the unit it wrote");
    // One past the last appended unit. For example, units 100 and 101 appended in a file of 104
    // units gives end 102, and units 102 to 103 are reported, but only when removing: status does
    // not mind them, while removal would renumber them.
    const int end = written.appended.back().unit + 1;
    if (removing && end < count)
        found.push_back("units " + std::to_string(end) + " to " + std::to_string(count - 1) +
                        " follow the units the mod appended; those stay");
}

// The same key is written by appendFilesWritten and allowed by readRecordTaking's checkObject, so
// both must keep using this constant.
constexpr std::string_view kFilesWrittenKey = "files written";

// Writes nothing when neither file's base is set, so such a record has no "files written" key,
// which readRecordTaking takes as optional. The separator puts ", " only between the entries that
// are present.
void appendFilesWritten(std::string& text, const FilesWritten& files) {
    if (files == FilesWritten{})
        return;
    text += ",\n  \"" + std::string(kFilesWrittenKey) + "\": {";
    const char* separator = "";
    for (const auto& [key, base] :
         {std::pair{"equipment", &files.equipment}, std::pair{"game", &files.game}})
        if (*base) {
            text += separator + std::string("\"") + key + "\": ";
            appendBaseFile(text, **base);
            separator = ", ";
        }
    text += "}";
}

// Members other than "equipment" and "game" are refused; either may be missing, which leaves its
// base unset.
FilesWritten readFilesWritten(const JsonPlaces& json, const Node& node) {
    json.checkObject(node, {"equipment", "game"});
    FilesWritten files;
    if (const std::optional<Node> equipment = json.optionalMember(node, "equipment"))
        files.equipment = readBaseFile(json, *equipment);
    if (const std::optional<Node> game = json.optionalMember(node, "game"))
        files.game = readBaseFile(json, *game);
    return files;
}

} // namespace

// Reserves about 256 bytes plus each mod's text size, so the whole text is built without repeated
// reallocation. passOn does nothing, because the whole text is held here.
std::string recordText(const ModRecord& record) {
    std::size_t size = 256;
    for (const AppliedMod& mod : record.mods)
        size += 256 + textSizeOf(mod.written);
    std::string text;
    text.reserve(size);
    appendRecordText(record, text, [] {});
    return text;
}

// Strings go through Json dump, so names and descriptions are quoted and escaped. passOn is called
// after each field change, each appended unit and each mod, so a caller may write out and empty
// `text` while the record is still being made.
void appendRecordText(const ModRecord& record, std::string& text,
                      const std::function<void()>& passOn) {
    text += "{\n  \"format\": " + Json(kRecordFormat).dump() +
            ",\n  \"version\": " + std::to_string(kRecordVersion);
    appendFilesWritten(text, record.filesWritten);
    text += ",\n  \"mods\": [";
    const char* separator = "\n";
    for (const AppliedMod& mod : record.mods) {
        text += separator;
        separator = ",\n";
        text += "    {\n      \"name\": " + Json(mod.written.name).dump() +
                ",\n      \"description\": " + Json(mod.written.description).dump() +
                ",\n      \"checksum\": " + Json(mod.checksum).dump() +
                ",\n      \"applied\": " + Json(mod.appliedAt).dump();
        if (const std::optional<ModEquipment>& equipment = mod.written.equipment) {
            text += ",\n      \"equipment\": ";
            EquipmentSectionText section(text, equipment->base, equipment->units, 6);
            for (const FieldChange& change : equipment->changes) {
                section.change(change);
                passOn();
            }
            for (const AppendedUnit& unit : equipment->appended) {
                section.appended(unit);
                passOn();
            }
            section.end();
        }
        if (mod.written.game) {
            text += ",\n      \"game\": ";
            appendGameSection(text, *mod.written.game, 6);
        }
        text += "\n    }";
        passOn();
    }
    // An empty mods array closes as "[]" on the same line; otherwise the bracket closes on a line
    // of its own.
    text += record.mods.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

namespace {

// `taken` is handed to readEquipmentSection, so the equipment sections may keep their change lines
// there.
ModRecord readRecordTaking(std::string_view text, const std::string& described,
                           ChangeLines* taken) {
    const JsonPlaces json(text, described, JsonPlaces::Reading::Quickest, taken);
    const Node root = json.root();
    json.checkObject(root, {"format", "version", kFilesWrittenKey, "mods"});
    const Node format = json.member(root, "format");
    if (json.text(format) != kRecordFormat)
        json.fail(format,
                  "\"" + json.text(format) + "\" is not \"" + std::string(kRecordFormat) + "\"");
    const Node version = json.member(root, "version");
    // The version is read as an integer bounded by 0 and kMaxCount, and must then equal
    // kRecordVersion exactly.
    if (json.integer(version, 0, kMaxCount) != kRecordVersion)
        json.fail(version,
                  "this kavrell-data reads a record of version " + std::to_string(kRecordVersion));
    ModRecord record;
    if (const std::optional<Node> files = json.optionalMember(root, kFilesWrittenKey))
        record.filesWritten = readFilesWritten(json, *files);
    for (const Node& node : json.elements(json.member(root, "mods"))) {
        // Any key other than these six fails the read. The four text members are required;
        // "equipment" and "game" are optional.
        json.checkObject(node, {"name", "description", "checksum", "applied", "equipment", "game"});
        AppliedMod mod;
        mod.written.name = json.text(json.member(node, "name"));
        mod.written.description = json.text(json.member(node, "description"));
        const Node checksum = json.member(node, "checksum");
        mod.checksum = json.text(checksum);
        // A checksum must be exactly 32 lowercase hexadecimal digits; uppercase digits or any
        // other length are refused.
        if (mod.checksum.size() != 32 ||
            mod.checksum.find_first_not_of("0123456789abcdef") != std::string::npos)
            json.fail(checksum, "\"" + mod.checksum + "\" is not a checksum");
        mod.appliedAt = json.text(json.member(node, "applied"));
        if (const std::optional<Node> equipment = json.optionalMember(node, "equipment"))
            mod.written.equipment = readEquipmentSection(json, *equipment, false, taken);
        if (const std::optional<Node> game = json.optionalMember(node, "game"))
            mod.written.game = readGameSection(json, *game, false);
        record.mods.push_back(std::move(mod));
    }
    return record;
}

} // namespace

// readTakingLines is handed the reading mode and calls readRecordTaking with the ChangeLines
// pointer it chooses.
ModRecord readModRecord(std::string_view text, const std::string& described,
                        ChangeReading reading) {
    return readTakingLines(
        reading, [&](ChangeLines* taken) { return readRecordTaking(text, described, taken); });
}

// Compares what a recorded mod wrote with the files as they are now. A file not given, or a
// section the mod lacks, is skipped. The result is one line per difference, and it is empty when
// the files still hold everything the mod wrote.
std::vector<std::string> changedSince(const Mod& written, std::optional<ByteSpan> equipment,
                                      std::optional<ByteSpan> game) {
    std::vector<std::string> found;
    if (written.equipment && equipment) {
        const int count = unitCount(*equipment, "the equipment file");
        for (const FieldChange& change : written.equipment->changes) {
            // A unit past the count has no record to read, so it is reported and skipped rather
            // than read out of range.
            if (change.unit >= count) {
                found.push_back("unit " + std::to_string(change.unit) +
                                " is no longer in the equipment file");
                continue;
            }
            const Record record = recordAt(*equipment, change.unit);
            const FieldBytes now = fieldBytes(record, change.field);
            if (now != change.after)
                found.push_back(unitText(change.unit, record) + ": " + fieldCaption(change) +
                                " is " + valueText(change.field, now) + ", the mod wrote " +
                                valueText(change.field, change.after));
        }
        checkAppended(*written.equipment, *equipment, false, found);
    }
    if (written.game && game) {
        const std::vector<std::vector<int>> lists = listsOf(*game);
        for (const ListChange& change : written.game->lists) {
            const auto at = static_cast<std::size_t>(change.list - 1);
            // The table may now end fewer lists than the mod's list number.
            if (at >= lists.size()) {
                found.push_back(listTitle(change.list) + " is no longer ended in the table");
                continue;
            }
            for (const ListUnit& unit : change.added)
                if (!holds(lists[at], unit.unit))
                    found.push_back(inList(change.list, unit.unit, "added, is not in the list"));
            for (const ListUnit& unit : change.removed)
                if (holds(lists[at], unit.unit))
                    found.push_back(
                        inList(change.list, unit.unit, "removed, is in the list again"));
        }
    }
    return found;
}

// Works on copies of the given files. A field is put back to its before bytes only while it still
// holds exactly the mod's after bytes; any field that differs is left as it is and reported in
// changedSince.
ModRemoval removeMod(const Mod& written, std::optional<ByteSpan> equipment,
                     std::optional<ByteSpan> game) {
    ModRemoval out;
    if (equipment)
        out.equipment = Bytes(equipment->begin(), equipment->end());
    if (game)
        out.game = Bytes(game->begin(), game->end());
    if (written.equipment && out.equipment) {
        Bytes& file = *out.equipment;
        const int count = unitCount(file, "the equipment file");
        for (const FieldChange& change : written.equipment->changes) {
            if (change.unit >= count) {
                out.changedSince.push_back("unit " + std::to_string(change.unit) +
                                           " is no longer in the equipment file");
                continue;
            }
            Record record = recordAt(file, change.unit);
            const FieldBytes now = fieldBytes(record, change.field);
            if (now != change.after) {
                out.changedSince.push_back(unitText(change.unit, record) + ": " +
                                           fieldCaption(change) + " is " +
                                           valueText(change.field, now) + ", the mod wrote " +
                                           valueText(change.field, change.after));
                continue;
            }
            setFieldBytes(record, change.field, change.before);
            // The restored record goes back at its unit's offset, so later changes to the same
            // unit see this one already undone.
            std::copy(record.begin(), record.end(),
                      file.begin() + static_cast<std::ptrdiff_t>(recordOffset(change.unit)));
        }
        // Counting the messages first lets only checkAppended's own findings block removing the
        // appended units; field mismatches reported above do not.
        const std::size_t before = out.changedSince.size();
        checkAppended(*written.equipment, file, true, out.changedSince);
        if (!written.equipment->appended.empty() && out.changedSince.size() == before) {
            // The appended units are the last ones and as the mod wrote them: the count goes
            // back, and the file ends where it ended before, when they were its end.
            const int first = written.equipment->appended.front().unit;
            // The file is shortened only when it ends exactly after the last unit. For example,
            // with count 5 and appended units 3 and 4, a file of recordOffset(5) bytes becomes
            // recordOffset(3) bytes long. The count then becomes 3, low byte first.
            if (file.size() == static_cast<std::size_t>(recordOffset(count)))
                file.resize(static_cast<std::size_t>(recordOffset(first)));
            file[kCountOffset] = static_cast<std::uint8_t>(first % kByteValues);
            file[kCountOffset + 1] = static_cast<std::uint8_t>(first / kByteValues);
        }
    }
    if (written.game && out.game && !written.game->lists.empty()) {
        // The table is read before the lists change, so packedSlots(table.lists) counts the slots
        // that the old lists filled.
        const TableLists table = readTableLists(*out.game);
        std::vector<std::vector<int>> lists = listsOf(*out.game);
        bool changed = false;
        for (const ListChange& change : written.game->lists) {
            const auto at = static_cast<std::size_t>(change.list - 1);
            if (at >= lists.size()) {
                out.changedSince.push_back(listTitle(change.list) +
                                           " is no longer ended in the table");
                continue;
            }
            std::vector<int>& list = lists[at];
            for (const ListUnit& unit : change.added) {
                if (!holds(list, unit.unit)) {
                    out.changedSince.push_back(
                        inList(change.list, unit.unit, "added, is not in the list"));
                    continue;
                }
                // std::erase removes every occurrence of the unit from the list, not just the
                // first.
                std::erase(list, unit.unit);
                changed = true;
            }
            // Put back last taken out first, each after the unit it followed when taken out.
            for (auto last = change.removed.rbegin(); last != change.removed.rend(); ++last) {
                const ListUnit& unit = *last;
                if (holds(list, unit.unit)) {
                    out.changedSince.push_back(
                        inList(change.list, unit.unit, "removed, is in the list again"));
                    continue;
                }
                // With no unit before it, the unit goes to the front. Otherwise it goes right
                // after the last occurrence of that unit, which follows.base() points past, or at
                // the end when that unit is gone. For example, putting 7 after 5 into [5, 9] gives
                // [5, 7, 9].
                auto place = list.end();
                if (!unit.after)
                    place = list.begin();
                else if (const auto follows = std::find(list.rbegin(), list.rend(), *unit.after);
                         follows != list.rend())
                    place = follows.base();
                list.insert(place, unit.unit);
                changed = true;
            }
        }
        if (changed) {
            // The slots that the shorter lists free become zero slots: the apply wrote list
            // units and ends there, which the game must not take for its lists' tail.
            const std::size_t before = packedSlots(table.lists);
            packListsKeepingEnds(lists, table.terminators, *out.game);
            // Each list takes its units plus one end slot. For example, if before is 20 and the
            // packed lists now take 18 slots, slots 19 and 20 have both their bytes set to zero.
            std::size_t after = lists.size();
            for (const std::vector<int>& list : lists)
                after += list.size();
            for (std::size_t slot = after + 1; slot <= before; ++slot)
                for (const int half : {0, 1})
                    (*out.game)[static_cast<std::size_t>(tableSlotOffset(static_cast<int>(slot))) +
                                static_cast<std::size_t>(half)] = 0;
        }
    }
    // Its findings go into out.problems; it is given both the files as passed in and the bytes
    // after removal.
    addNewCheckProblems(equipment, game, out.equipment, out.game, out.problems);
    return out;
}

} // namespace kavrell::data
