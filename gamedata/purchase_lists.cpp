// SPDX-License-Identifier: GPL-3.0-or-later
#include "purchase_lists.h"

#include "formats/byte_store.h"
#include "gamedata/unit_table.h"

#include <nlohmann/json.hpp>

namespace kavrell::data {

// A number outside the file's count gives nothing, which the CSV shows as "?" and the JSON as an
// empty string; each call reads the name again from the bytes.
std::optional<std::string> UnitNames::of(int unit) const {
    if (unit < 0 || unit >= count)
        return std::nullopt;
    BytesView file(equipment);
    return readUnitName(file, unit);
}

UnitNames unitNames(ByteSpan equipment, const std::string& described) {
    return UnitNames{equipment, unitCount(equipment, described)};
}

namespace {

// Unit numbers joined by single spaces: slots holding 12 and 7 give "12 7", and an empty list
// gives an empty cell.
std::string unitsText(const std::vector<Slot>& slots) {
    std::string text;
    for (const Slot& slot : slots) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(slotValue(slot));
    }
    return text;
}

std::string namesText(const std::vector<Slot>& slots, const UnitNames& names) {
    std::string text;
    for (const Slot& slot : slots) {
        if (!text.empty())
            text += "; ";
        text += names.of(slotValue(slot)).value_or("?");
    }
    return guardedCell(text);
}

} // namespace

std::string listsAsCsv(const TableLists& table, const UnitNames* names, const CsvStyle& style) {
    std::string out(csvStart(style));
    // Without names the header stops before the last column, "Names", so both the header and the
    // rows have four cells.
    const CsvRow header(std::begin(kListColumns), std::end(kListColumns) - (names ? 0 : 1));
    appendCsvRow(out, header, style.separator);
    for (std::size_t at = 0; at < table.lists.size(); ++at) {
        // Lists are numbered from 1: the first list, at 0, is list 1, the number countryOfList and
        // typeOfList take.
        const int list = static_cast<int>(at) + 1;
        CsvRow row{std::to_string(list), std::string(kCountryCaptions[countryOfList(list)]),
                   std::string(kTypeCaptions[typeOfList(list)]), unitsText(table.lists[at])};
        if (names)
            row.push_back(namesText(table.lists[at], *names));
        appendCsvRow(out, row, style.separator);
    }
    return out;
}

std::string listsAsJson(const TableLists& table, const UnitNames* names) {
    // ordered_json keeps the keys in the order they are set, so every entry reads list, country,
    // type, first slot, units and names.
    nlohmann::ordered_json lists = nlohmann::ordered_json::array();
    for (std::size_t at = 0; at < table.lists.size(); ++at) {
        const int list = static_cast<int>(at) + 1;
        nlohmann::ordered_json entry{{"list", list},
                                     {"country", kCountryCaptions[countryOfList(list)]},
                                     {"type", kTypeCaptions[typeOfList(list)]},
                                     {"first slot", table.firstSlots[at]},
                                     {"units", nlohmann::ordered_json::array()}};
        for (const Slot& slot : table.lists[at])
            entry["units"].push_back(slotValue(slot));
        if (names) {
            entry["names"] = nlohmann::ordered_json::array();
            for (const Slot& slot : table.lists[at])
                entry["names"].push_back(names->of(slotValue(slot)).value_or(""));
        }
        lists.push_back(std::move(entry));
    }
    // The free slots after the last list, with the slot they start at.
    nlohmann::ordered_json tail{{"first slot", table.tailStart},
                                {"slots", nlohmann::ordered_json::array()}};
    for (const Slot& slot : table.tail)
        tail["slots"].push_back(slotValue(slot));
    const nlohmann::ordered_json document{{"lists", lists}, {"tail", tail}};
    // Two-space indentation and a final line break.
    return document.dump(2) + "\n";
}

} // namespace kavrell::data
