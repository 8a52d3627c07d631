// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_import.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "gamedata/import_problems.h"
#include "gamedata/purchase_lists.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace kavrell::data {

namespace {

// Where the columns that name a row's list stand; the header's width for one that is absent.
struct ListColumns {
    std::size_t list;
    std::size_t country;
    std::size_t type;
    std::size_t units;
    std::size_t width;

    // A column index at or past `width` means the header lacks that column, so a row's cell is
    // read only after has() says the column exists.
    [[nodiscard]] bool has(std::size_t column) const { return column < width; }
};

// Problems found here are only recorded; importLists throws them before any row is read, since the
// rows could not be placed without the columns.
ListColumns columnsOf(CsvInput& csv, ImportProblems& problems) {
    const CsvRow& header = csv.readHeader(kListColumns);
    problems.checkHeader(header, kListColumns, {"Units"});
    const ListColumns at{columnOf(header, "List"), columnOf(header, "Country"),
                         columnOf(header, "Type"), columnOf(header, "Units"), header.size()};
    // Either List alone or both Country and Type must stand in the header. For example, a header
    // with Country but neither Type nor List is refused here.
    if (!at.has(at.list) && !(at.has(at.country) && at.has(at.type)))
        problems.inCsv("the column \"List\" is missing; give it, or \"Country\" and \"Type\"");
    return at;
}

// from_chars refuses a leading '+' or blank and values beyond int's range, and the end check
// refuses trailing bytes. So "12a" and "" give nothing, while "-3" gives -3 and is left to the
// caller's range checks.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// std::equal with both ranges also compares lengths, so "Franc" does not match "France". tolower
// gets an unsigned char so that bytes above 127 are not passed as negative values.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The index of a caption as the lists export writes it, in any letter case.
template <std::size_t N>
std::optional<int> captionIndex(const std::array<std::string_view, N>& captions,
                                std::string_view text) {
    // The first caption that matches wins, and its position in the array is the index returned.
    for (std::size_t at = 0; at < N; ++at)
        if (sameIgnoringCase(captions[at], text))
            return static_cast<int>(at);
    return std::nullopt;
}

// Joins the captions for a message, so {"A", "B"} gives "A, B".
template <std::size_t N> std::string captionList(const std::array<std::string_view, N>& captions) {
    std::string list;
    for (std::string_view caption : captions)
        list += (list.empty() ? "" : ", ") + std::string(caption);
    return list;
}

// A Country or Type cell: nothing when absent or empty; a bad one is noted.
template <std::size_t N>
std::optional<int> captionOfRow(const CsvRecord& row, std::size_t column, std::string_view header,
                                const std::array<std::string_view, N>& captions, bool& bad,
                                ImportProblems& problems) {
    // A row shorter than the header lacks the cell, which counts as absent rather than bad.
    if (column >= row.fields.size() || row.fields[column].empty())
        return std::nullopt;
    const std::optional<int> index = captionIndex(captions, row.fields[column]);
    // An unknown caption still returns nothing, but `bad` tells listOfRow to drop the row rather
    // than also report it as naming no list.
    if (!index) {
        problems.inCell(row.line, header,
                        shownCell(row.fields[column]) + " is not one of " + captionList(captions));
        bad = true;
    }
    return index;
}

// What the Country and Type of a row say, for a message: "France / Infantry", "France".
std::string namedBy(std::optional<int> country, std::optional<int> type) {
    const std::string countryText = country ? std::string(kCountryCaptions[*country]) : "";
    const std::string typeText = type ? std::string(kTypeCaptions[*type]) : "";
    // Only called when at least one of the two is set. With both, the message names the list they
    // would pick together.
    if (country && type)
        return "its Country and Type say " + listTitle(listNumber(*type, *country));
    return country ? "its Country says " + countryText : "its Type says " + typeText;
}

// The list a row is for: its number, or its Country and Type, which must agree with a number.
std::optional<int> listOfRow(const CsvRecord& row, const ListColumns& at,
                             ImportProblems& problems) {
    // Both captions are read and reported before the List cell is checked, so a row's bad cells
    // are noted together.
    bool bad = false;
    const std::optional<int> country =
        captionOfRow(row, at.country, "Country", kCountryCaptions, bad, problems);
    const std::optional<int> type =
        captionOfRow(row, at.type, "Type", kTypeCaptions, bad, problems);
    std::optional<int> list;
    if (at.has(at.list) && !row.fields[at.list].empty()) {
        list = wholeNumber(row.fields[at.list]);
        // A number outside 1 to kListCount, or no number at all, drops the row at once.
        if (!list || *list < 1 || *list > kListCount) {
            problems.inCell(row.line, "List",
                            shownCell(row.fields[at.list]) + " is not a list number from 1 to " +
                                std::to_string(kListCount));
            return std::nullopt;
        }
    }
    if (bad)
        return std::nullopt;
    // A given number stands only if every caption given agrees with it. For example, List 5 with
    // only a Country is checked against that country alone.
    if (list &&
        ((country && *country != countryOfList(*list)) || (type && *type != typeOfList(*list)))) {
        problems.inCell(row.line, "List",
                        "list " + std::to_string(*list) + " is " + listTitle(*list) + ", but " +
                            namedBy(country, type));
        return std::nullopt;
    }
    // Without a number, the list comes from Country and Type together; one of them alone names no
    // list.
    if (!list && country && type)
        list = listNumber(*type, *country);
    if (!list)
        problems.inCell(row.line, "List",
                        "the row names no list: give its number, or its Country and Type");
    return list;
}

// The slots of a "Units" cell: unit numbers separated by blanks, 0 a zero slot.
std::vector<Slot> unitsOf(std::string_view cell, int line, std::optional<int> unitCount,
                          ImportProblems& problems) {
    const auto problem = [&](const std::string& what) { problems.inCell(line, "Units", what); };
    std::vector<Slot> slots;
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    // Each pass skips blanks to the next word. For the last word find_first_of gives npos and
    // substr clamps, so the word runs to the cell's end. For example, " 3  0 12" gives the words
    // 3, 0 and 12, and then `at` reaches the end, where the search gives npos.
    for (std::size_t at = cell.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = cell.find_first_not_of(kBlanks, at)) {
        const std::string_view word = cell.substr(at, cell.find_first_of(kBlanks, at) - at);
        at += word.size();
        const std::optional<int> unit = wholeNumber(word);
        if (!unit || !isSlotUnit(*unit))
            problem(notASlotUnit(shownCell(word)));
        else if (unitCount && *unit >= *unitCount)
            problem(unitNotInFile(word, *unitCount, kEquipmentFile));
        else
            slots.push_back(encodeSlot(*unit));
    }
    // The length is checked once all words are read, and only accepted slots count toward it.
    if (const std::optional<std::string> tooLong = whyListTooLong(slots.size()))
        problem(*tooLong);
    return slots;
}

// The lists of the CSV by number.
std::map<int, std::vector<Slot>> listsOf(CsvInput& csv, const ListColumns& at,
                                         std::optional<int> unitCount, ImportProblems& problems) {
    std::map<int, std::vector<Slot>> lists;
    std::map<int, int> lineOf;
    CsvRecord row;
    while (csv.nextRow(row)) {
        const std::optional<int> list = listOfRow(row, at, problems);
        if (!list)
            continue;
        // The first row for a list keeps it. A later row for the same list is reported with the
        // first row's line, and its units are not read.
        if (const auto [first, fresh] = lineOf.emplace(*list, row.line); !fresh) {
            problems.inCell(row.line, "List",
                            "list " + std::to_string(*list) + " is given twice (first on line " +
                                std::to_string(first->second) + ")");
            continue;
        }
        // Units are read even after earlier problems, so that the whole CSV's problems are
        // reported in one Failure.
        lists[*list] = unitsOf(row.fields[at.units], row.line, unitCount, problems);
    }
    return lists;
}

} // namespace

// There are two points that throw. Header problems stop the import before rows are read; row and
// table problems are gathered and thrown together, before any byte is packed.
std::optional<Bytes> importLists(CsvInput& csv, ByteSpan game, std::optional<int> unitCount) {
    ImportProblems problems(csv.source());
    const ListColumns columns = columnsOf(csv, problems);
    problems.throwIfAny();
    const std::map<int, std::vector<Slot>> given = listsOf(csv, columns, unitCount, problems);

    const TableLists table = readTableLists(game);
    std::vector<ListSlots> packed;
    for (int list = 1; list <= kListCount; ++list) {
        const auto found = given.find(list);
        // table.lists holds the lists the game's table ends, in order, so list N is there only
        // when N is at most its size.
        const bool inTable = list <= static_cast<int>(table.lists.size());
        if (found == given.end() && !inTable) {
            problems.inCsv("list " + std::to_string(list) +
                           " is neither in the CSV nor ended in the game's table");
            continue;
        }
        const std::vector<Slot>& slots =
            found != given.end() ? found->second : table.lists[list - 1];
        // Lists from the CSV were already checked in unitsOf, so only a list kept from the table
        // is checked against the length limit here.
        if (found == given.end() && slots.size() > static_cast<std::size_t>(kMaxListUnits))
            problems.inCsv("list " + std::to_string(list) + " of the game's table holds " +
                           std::to_string(slots.size()) + " slots; give it in the CSV");
        packed.push_back(slots);
    }
    // The lists are checked as a whole against the table's room once every one of them is chosen.
    if (const std::optional<std::string> problem = whyListsDoNotFit(packed))
        problems.inCsv(*problem);
    problems.throwIfAny();

    CopyOnChange bytes(game);
    // Every list, given or kept, is packed anew from slot 1, so a change in one list's length
    // moves the lists after it.
    packLists(bytes, packed);
    return std::move(bytes).release();
}

} // namespace kavrell::data
