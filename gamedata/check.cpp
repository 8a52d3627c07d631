// SPDX-License-Identifier: GPL-3.0-or-later
#include "check.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "gamedata/purchase_lists.h"
#include "platform/failure.h"

#include <nlohmann/json.hpp>

#include <map>

namespace kavrell::data {

namespace {

// How a finding names its file: as every message names it, without its article.
constexpr std::string_view withoutArticle(std::string_view file) {
    // Everything up to and including the first space is dropped; a name with no space stays whole,
    // as npos + 1 wraps to 0.
    return file.substr(file.find(' ') + 1);
}
const std::string kEquipment(withoutArticle(kEquipmentFile));
const std::string kGame(withoutArticle(kGameFile));

// What an equipment file holds after the last record its count says: records the game does not
// read (a Save past the last unit leaves one), and the bytes of a record cut short.
std::string beyondCount(std::size_t extra, int count) {
    // The extra bytes split into whole records and a remainder: with extra = 2 * kRecordSize + 3
    // the text reads "2 records and 3 bytes of a record".
    const std::size_t records = extra / kRecordSize;
    const std::size_t bytes = extra % kRecordSize;
    std::string what = std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " (";
    if (records > 0)
        what += std::to_string(records) + (records == 1 ? " record" : " records");
    if (records > 0 && bytes > 0)
        what += " and ";
    if (bytes > 0)
        what += std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " of a record";
    return what + ") follow the last of the " + std::to_string(count) +
           " units the count says; the game does not read them";
}

// The count of the equipment file, or nothing when it cannot be read.
std::optional<int> checkEquipment(const NamedFile& file, std::vector<Finding>& found) {
    BytesView bytes(file.bytes);
    int count = 0;
    try {
        // readCount throws Failure for a count it cannot read, which the finding puts down to the
        // high byte at offset 1.
        count = readCount(bytes);
    } catch (const Failure&) {
        found.push_back({true, kEquipment, "bytes 0 and 1",
                         "the count's high byte is " + std::to_string(file.bytes[1]) +
                             ": a count of 32768 or more cannot be read"});
        // Both failures return nothing, so the game table's units are then not checked against a
        // count.
        return std::nullopt;
    }
    if (const std::optional<std::string> why =
            whyNotAnEquipmentFile(bytes, static_cast<long long>(file.bytes.size()))) {
        found.push_back({true, kEquipment, "", "the file " + *why});
        return std::nullopt;
    }
    // Bytes past the last counted record are only a note; it is placed after the last unit, or
    // nowhere when the count is 0.
    const auto needed = static_cast<std::size_t>(recordOffset(count));
    if (file.bytes.size() > needed)
        found.push_back({false, kEquipment,
                         count > 0 ? "after unit " + std::to_string(count - 1) : "",
                         beyondCount(file.bytes.size() - needed, count)});
    return count;
}

std::string listWhere(int list) {
    return "list " + std::to_string(list) + " (" + listTitle(list) + ")";
}

// Problems are a list too long, or a slot without a valid unit or with one the equipment file
// lacks; notes are an empty list and a repeated unit. Slots are numbered from firstSlot, the
// list's first slot in the whole table.
void checkList(int list, const std::vector<Slot>& slots, int firstSlot, std::optional<int> count,
               std::vector<Finding>& found) {
    if (const std::optional<std::string> tooLong = whyListTooLong(slots.size()))
        found.push_back({true, kGame, listWhere(list), *tooLong});
    if (slots.empty())
        found.push_back({false, kGame, listWhere(list), "the list is empty"});
    std::map<int, int> seen;
    for (std::size_t at = 0; at < slots.size(); ++at) {
        const int unit = slotValue(slots[at]);
        const std::string where = "slot " + std::to_string(firstSlot + static_cast<int>(at));
        // A slot without a slot unit is reported as that alone; only a slot unit is tested against
        // the count, and only when the equipment file gave one.
        if (!holdsSlotUnit(slots[at]))
            found.push_back({true, kGame, where + " in " + listWhere(list),
                             notASlotUnit(std::to_string(unit))});
        else if (count && unit >= *count)
            found.push_back({true, kGame, where + " in " + listWhere(list),
                             unitNotInFile(std::to_string(unit), *count, kEquipmentFile)});
        // Comparing with 2 reports a unit once however often it repeats; unit 0 is never counted.
        if (unit != 0 && ++seen[unit] == 2)
            found.push_back(
                {false, kGame, listWhere(list),
                 "unit " + std::to_string(unit) + " stands in the list more than once"});
    }
}

void checkTable(const NamedFile& file, std::optional<int> count, std::vector<Finding>& found) {
    BytesView bytes(file.bytes);
    // A file that is no game executable ends the check, and its table is not read.
    if (const std::optional<std::string> why =
            whyNotAGameExecutable(bytes, static_cast<long long>(file.bytes.size()))) {
        found.push_back({true, kGame, "", "the file " + *why});
        return;
    }
    // A cut table is a problem, but the lists that can be read are still checked.
    if (const std::optional<std::string> cut =
            whyTableIsCut(static_cast<long long>(file.bytes.size())))
        found.push_back({true, kGame, "", "the file " + *cut});
    const TableLists table = readTableLists(file.bytes);
    // Fewer list ends than kListCount within the table is a problem; the lists found are checked
    // all the same.
    if (table.lists.size() < static_cast<std::size_t>(kListCount))
        found.push_back({true, kGame, "",
                         "the table holds " + std::to_string(table.lists.size()) +
                             " list ends within its " + std::to_string(kSlotCount) +
                             " slots, not " + std::to_string(kListCount)});
    for (std::size_t at = 0; at < table.lists.size(); ++at) {
        const int list = static_cast<int>(at) + 1;
        checkList(list, table.lists[at], table.firstSlots[at], count, found);
        // A list's end stands in the slot after its last, firstSlot plus its length; only 255, 255
        // is a full end.
        if (!table.terminators[at].isFullTerminator())
            found.push_back(
                {true, kGame,
                 "slot " + std::to_string(table.firstSlots[at] + table.lists[at].size()),
                 "the end of " + listWhere(list) + " is " +
                     std::to_string(table.terminators[at].low) + ", 255, not 255, 255"});
    }
    // The note on the free slots is always given, even with none; the list ends among them are
    // counted apart.
    int tailEnds = 0;
    for (const Slot& slot : table.tail)
        tailEnds += slot.isTerminator() ? 1 : 0;
    found.push_back({false, kGame, "",
                     std::to_string(table.tail.size()) + " free slots after the last list" +
                         (tailEnds > 0 ? ", " + std::to_string(tailEnds) +
                                             " of them holding list ends of an earlier arrangement"
                                       : "")});
}

// Names the file of the findings from `first` on as every message names a file.
void nameTheFile(std::vector<Finding>& found, std::size_t first, const NamedFile& file) {
    for (std::size_t at = first; at < found.size(); ++at)
        found[at].named = file.describe();
}

} // namespace

// The equipment file is checked first so that its count reaches the table's check; without it, or
// when it cannot be read, units go unchecked against a count. Each file's findings are then named
// for that file alone, from `first` on.
std::vector<Finding> checkGameData(const std::optional<NamedFile>& equipment,
                                   const std::optional<NamedFile>& game) {
    std::vector<Finding> found;
    std::optional<int> count;
    if (equipment) {
        count = checkEquipment(*equipment, found);
        nameTheFile(found, 0, *equipment);
    }
    if (game) {
        const std::size_t first = found.size();
        checkTable(*game, count, found);
        nameTheFile(found, first, *game);
    }
    return found;
}

std::string findingsAsText(const std::vector<Finding>& findings) {
    std::string out;
    // A line shows the file as its message names it, falling back to `file`, and adds `where`
    // after a comma only when it is set.
    for (const Finding& f : findings)
        out += std::string(f.problem ? "problem: " : "note: ") +
               (f.named.empty() ? f.file : f.named) + (f.where.empty() ? "" : ", " + f.where) +
               ": " + f.message + "\n";
    return out;
}

std::string findingsAsJson(const std::vector<Finding>& findings) {
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    nlohmann::ordered_json notes = nlohmann::ordered_json::array();
    // The JSON keeps the plain `file`, not `named`, and parts problems from notes; dump(2) indents
    // by two.
    for (const Finding& f : findings)
        (f.problem ? problems : notes)
            .push_back({{"file", f.file}, {"where", f.where}, {"message", f.message}});
    return nlohmann::ordered_json{{"problems", problems}, {"notes", notes}}.dump(2) + "\n";
}

} // namespace kavrell::data
