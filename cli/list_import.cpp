// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_import.h"

#include "formats/byte_source.h"
#include "input_error.h"
#include "purchase_lists.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace kavrell::data {

namespace {

const char* const kKnownColumns[] = {"List", "Country", "Type", "Units", "Names"};

class Problems {
  public:
    explicit Problems(const std::string& source) : source_(source) {}
    void add(const std::string& where, const std::string& what) {
        list_ += "\n  " + source_ + where + ": " + what;
    }
    void throwIfAny() const {
        if (!list_.empty())
            throw InputError("Nothing was imported; the lists have problems:" + list_);
    }

  private:
    const std::string& source_;
    std::string list_;
};

std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::size_t columnOf(const CsvRow& header, const std::string& name) {
    for (std::size_t at = 0; at < header.size(); ++at)
        if (header[at] == name)
            return at;
    return header.size();
}

void checkHeader(const CsvRow& header, Problems& problems) {
    std::map<std::string, int> seen;
    for (const std::string& name : header) {
        if (std::find(std::begin(kKnownColumns), std::end(kKnownColumns), name) ==
            std::end(kKnownColumns))
            problems.add("", "unknown column \"" + name + "\"");
        else if (++seen[name] == 2)
            problems.add("", "column \"" + name + "\" given twice");
    }
    for (const char* required : {"List", "Units"})
        if (!seen.count(required))
            problems.add("", std::string("the column \"") + required + "\" is missing");
}

// The slots of a "Units" cell: unit numbers separated by blanks, 0 a zero slot.
std::vector<Slot> unitsOf(const std::string& cell, const std::string& where,
                          std::optional<int> unitCount, Problems& problems) {
    std::vector<Slot> slots;
    std::istringstream words(cell);
    for (std::string word; words >> word;) {
        const std::optional<int> unit = wholeNumber(word);
        if (!unit || *unit < 0 || *unit > kMaxSlotUnit)
            problems.add(where, "\"" + word + "\" is not a unit number from 0 to " +
                                    std::to_string(kMaxSlotUnit));
        else if (unitCount && *unit >= *unitCount)
            problems.add(where, "unit " + word + " is not in the equipment file, which has " +
                                    std::to_string(*unitCount) + " units");
        else
            slots.push_back(encodeSlot(*unit));
    }
    if (slots.size() > static_cast<std::size_t>(kMaxListUnits))
        problems.add(where, std::to_string(slots.size()) + " units, but a list holds at most " +
                                std::to_string(kMaxListUnits));
    return slots;
}

// The lists of the CSV by number.
std::map<int, std::vector<Slot>> listsOf(const CsvTable& csv, std::optional<int> unitCount,
                                         Problems& problems) {
    const std::size_t listAt = columnOf(csv.header, "List");
    const std::size_t unitsAt = columnOf(csv.header, "Units");
    std::map<int, std::vector<Slot>> lists;
    std::map<int, int> lineOf;
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
        const std::string line = ", line " + std::to_string(csv.lines[r]);
        const std::optional<int> list = wholeNumber(csv.rows[r][listAt]);
        if (!list || *list < 1 || *list > kListCount) {
            problems.add(line + ", column \"List\"", "\"" + csv.rows[r][listAt] +
                                                         "\" is not a list number from 1 to " +
                                                         std::to_string(kListCount));
            continue;
        }
        if (const auto [first, fresh] = lineOf.emplace(*list, csv.lines[r]); !fresh) {
            problems.add(line + ", column \"List\"", "list " + std::to_string(*list) +
                                                         " is given twice (first on line " +
                                                         std::to_string(first->second) + ")");
            continue;
        }
        lists[*list] =
            unitsOf(csv.rows[r][unitsAt], line + ", column \"Units\"", unitCount, problems);
    }
    return lists;
}

} // namespace

Bytes importLists(const CsvTable& csv, const std::string& source, ByteSpan game,
                  std::optional<int> unitCount) {
    Problems problems(source);
    checkHeader(csv.header, problems);
    problems.throwIfAny();
    const std::map<int, std::vector<Slot>> given = listsOf(csv, unitCount, problems);

    const TableLists table = readTableLists(game);
    std::vector<Slot> packed;
    for (int list = 1; list <= kListCount; ++list) {
        const auto found = given.find(list);
        const bool inTable = list <= static_cast<int>(table.lists.size());
        if (found == given.end() && !inTable) {
            problems.add("", "list " + std::to_string(list) +
                                 " is neither in the CSV nor ended in the game's table");
            continue;
        }
        const std::vector<Slot>& slots =
            found != given.end() ? found->second : table.lists[list - 1];
        if (found == given.end() && slots.size() > static_cast<std::size_t>(kMaxListUnits))
            problems.add("", "list " + std::to_string(list) + " of the game's table holds " +
                                 std::to_string(slots.size()) + " slots; give it in the CSV");
        packed.insert(packed.end(), slots.begin(), slots.end());
        packed.push_back(kTerminator);
    }
    if (packed.size() > static_cast<std::size_t>(kSlotCount))
        problems.add("", "the lists need " + std::to_string(packed.size()) +
                             " slots with their ends, but the table has " +
                             std::to_string(kSlotCount));
    problems.throwIfAny();

    MemoryBytes bytes(Bytes(game.begin(), game.end()));
    for (std::size_t at = 0; at < packed.size(); ++at)
        writeSlot(bytes, tableSlotOffset(static_cast<int>(at) + 1), packed[at]);
    return bytes.bytes();
}

} // namespace kavrell::data
