// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_import.h"

#include "formats/byte_source.h"
#include "import_problems.h"
#include "purchase_lists.h"

#include <charconv>
#include <map>
#include <sstream>

namespace kavrell::data {

namespace {

// The columns accepted in the header; only List and Units are read here.
constexpr std::string_view kColumns[] = {"List", "Country", "Type", "Units", "Names"};

// Accepts only a whole optionally negative decimal: "12a", " 12", "+12", empty text and values out
// of int's range all give nothing.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The slots of a "Units" cell: unit numbers separated by blanks, 0 a zero slot.
std::vector<Slot> unitsOf(const std::string& cell, int line, std::optional<int> unitCount,
                          ImportProblems& problems) {
    // Every problem of this cell is filed under the Units column of its line.
    const auto problem = [&](const std::string& what) { problems.inCell(line, "Units", what); };
    std::vector<Slot> slots;
    std::istringstream words(cell);
    // Words are split on blanks, so an empty cell gives an empty list.
    for (std::string word; words >> word;) {
        const std::optional<int> unit = wholeNumber(word);
        // A bad word is reported and skipped while the rest of the cell is still read, so that
        // every problem is gathered. The check against the equipment file is made only when its
        // unit count is known.
        if (!unit || *unit < 0 || *unit > kMaxSlotUnit)
            problem("\"" + word + "\" is not a unit number from 0 to " +
                    std::to_string(kMaxSlotUnit));
        else if (unitCount && *unit >= *unitCount)
            problem("unit " + word + " is not in the equipment file, which has " +
                    std::to_string(*unitCount) + " units");
        else
            slots.push_back(encodeSlot(*unit));
    }
    // Only the valid slots are counted against the length limit.
    if (slots.size() > static_cast<std::size_t>(kMaxListUnits))
        problem(std::to_string(slots.size()) + " units, but a list holds at most " +
                std::to_string(kMaxListUnits));
    return slots;
}

// The lists of the CSV by number.
std::map<int, std::vector<Slot>> listsOf(const CsvTable& csv, std::optional<int> unitCount,
                                         ImportProblems& problems) {
    // Both columns are present, since importLists throws before this when checkHeader finds either
    // one missing.
    const std::size_t listAt = columnOf(csv.header, "List");
    const std::size_t unitsAt = columnOf(csv.header, "Units");
    std::map<int, std::vector<Slot>> lists;
    std::map<int, int> lineOf;
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
        const int line = csv.lines[r];
        const std::optional<int> list = wholeNumber(csv.rows[r][listAt]);
        if (!list || *list < 1 || *list > kListCount) {
            problems.inCell(line, "List",
                            "\"" + csv.rows[r][listAt] + "\" is not a list number from 1 to " +
                                std::to_string(kListCount));
            continue;
        }
        // The first line given for a list is kept; a later row for the same list is reported with
        // that line, and its units are not read.
        if (const auto [first, fresh] = lineOf.emplace(*list, line); !fresh) {
            problems.inCell(line, "List",
                            "list " + std::to_string(*list) + " is given twice (first on line " +
                                std::to_string(first->second) + ")");
            continue;
        }
        lists[*list] = unitsOf(csv.rows[r][unitsAt], line, unitCount, problems);
    }
    return lists;
}

} // namespace

Bytes importLists(const CsvTable& csv, const std::string& source, ByteSpan game,
                  std::optional<int> unitCount) {
    ImportProblems problems(source);
    // Header problems are thrown before any row is read, because columnOf would otherwise give an
    // index past the end of each row.
    problems.checkHeader(csv.header, kColumns, {"List", "Units"});
    problems.throwIfAny();
    const std::map<int, std::vector<Slot>> given = listsOf(csv, unitCount, problems);

    const TableLists table = readTableLists(game);
    std::vector<ListSlots> packed;
    // Every list from 1 to kListCount gets slots: the CSV's if it gives them, otherwise those of
    // the game's table. A list found in neither is a problem.
    for (int list = 1; list <= kListCount; ++list) {
        const auto found = given.find(list);
        const bool inTable = list <= static_cast<int>(table.lists.size());
        if (found == given.end() && !inTable) {
            problems.inCsv("list " + std::to_string(list) +
                           " is neither in the CSV nor ended in the game's table");
            continue;
        }
        const std::vector<Slot>& slots =
            found != given.end() ? found->second : table.lists[list - 1];
        // Only a list taken from the table is checked for length here; the CSV's lists were
        // checked in unitsOf.
        if (found == given.end() && slots.size() > static_cast<std::size_t>(kMaxListUnits))
            problems.inCsv("list " + std::to_string(list) + " of the game's table holds " +
                           std::to_string(slots.size()) + " slots; give it in the CSV");
        packed.push_back(slots);
    }
    if (const std::optional<std::string> problem = whyListsDoNotFit(packed))
        problems.inCsv(*problem);
    // Row problems and the fit problem are thrown together, before anything is packed.
    problems.throwIfAny();

    // The lists are packed into a copy of the game's bytes, which is returned; `game` itself is
    // not changed.
    MemoryBytes bytes(Bytes(game.begin(), game.end()));
    packLists(bytes, packed);
    return bytes.bytes();
}

} // namespace kavrell::data
