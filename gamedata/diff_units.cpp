// SPDX-License-Identifier: GPL-3.0-or-later
// The differences of two equipment files: the units the game reads, field by field, then every
// byte it does not read.

#include "gamedata/byte_runs.h"
#include "gamedata/diff.h"
#include "gamedata/unit_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// Records beyond the count named in lines before the rest are only counted.
constexpr int kRecordsNamed = 5;
// Room for a unit's line with its name and a change or two, allocated once; more grow it.
constexpr std::size_t kLineReserved = 64;

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The bytes of the name field after the end of both names, which no column shows: a name rule
// that cut a name, or another program, may leave anything there.
ByteRuns nameTailRuns(const Record& before, const Record& after) {
    if (std::equal(before.begin() + field::kName, before.begin() + field::kName + kNameLength,
                   after.begin() + field::kName))
        return {};
    const std::size_t shown = std::max(nameLength(before), nameLength(after)) + 1;
    return differingRuns(before, after, shown, field::kName + kNameLength);
}

// The columns a unit's line tells of, in their order: all but the unit number and the class text,
// which follow from the others. Found once, not for each of thousands of changed units, with the
// column of each record byte, so that a line finds the columns of the bytes that differ without
// a look at the other thirty.
struct ToldColumns {
    static constexpr std::uint8_t kNone = 0xFF;
    std::vector<const UnitColumn*> columns;
    std::array<std::uint8_t, kRecordSize> columnAt{}; // an index into `columns`, or kNone
};

const ToldColumns& toldColumns() {
    static const ToldColumns told = [] {
        ToldColumns made;
        made.columnAt.fill(ToldColumns::kNone);
        for (const UnitColumn& column : unitColumns()) {
            if (column.kind == UnitColumn::Kind::Unit || column.kind == UnitColumn::Kind::ClassText)
                continue;
            const auto index = static_cast<std::uint8_t>(made.columns.size());
            made.columns.push_back(&column);
            if (column.kind == UnitColumn::Kind::Name)
                std::fill_n(made.columnAt.begin() + field::kName, kNameLength, index);
            else
                made.columnAt[static_cast<std::size_t>(column.field->offset)] = index;
        }
        return made;
    }();
    static_assert(sizeof(std::uint64_t) * 8 >= kRecordSize);
    return told;
}

// The offsets at which two records differ, as bits, the first offset lowest: eight bytes at a
// time, the top bit of each byte that differs gathered by one multiplication.
std::uint64_t differingBytes(const Record& before, const Record& after) {
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kGather = 0x0102040810204080ULL; // the byte tops into the top byte
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::uint64_t bits = 0;
    const auto gather = [&bits](std::uint64_t was, std::uint64_t is, std::size_t at) {
        const std::uint64_t differ = was ^ is;
        const std::uint64_t tops = (((differ & kLowBits) + kLowBits) | differ) & ~kLowBits;
        bits |= ((tops >> 7) * kGather >> 56) << at;
    };
    std::size_t at = 0;
    for (; at + kWord <= before.size(); at += kWord) {
        std::uint64_t was = 0, is = 0;
        std::memcpy(&was, before.data() + at, kWord);
        std::memcpy(&is, after.data() + at, kWord);
        gather(was, is, at);
    }
    std::uint64_t was = 0, is = 0; // the last bytes, fewer than a word
    for (std::size_t byte = at; byte < before.size(); ++byte) {
        was |= std::uint64_t{before[byte]} << (8 * (byte - at));
        is |= std::uint64_t{after[byte]} << (8 * (byte - at));
    }
    gather(was, is, at);
    return bits;
}

// The told columns whose bytes differ, as bits by their index, in the order the line tells them.
std::uint64_t differingColumns(const Record& before, const Record& after) {
    const ToldColumns& told = toldColumns();
    std::uint64_t columns = 0;
    for (std::uint64_t bytes = differingBytes(before, after); bytes != 0; bytes &= bytes - 1)
        if (const std::uint8_t column =
                told.columnAt[static_cast<std::size_t>(std::countr_zero(bytes))];
            column != ToldColumns::kNone)
            columns |= std::uint64_t{1} << column;
    return columns;
}

void appendNumber(std::string& line, int number) {
    char digits[12];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, static_cast<std::size_t>(end - digits));
}

// A record's name as decodeName gives it; a name in ASCII, as most are, without a string of its
// own.
void appendName(std::string& line, const Record& record) {
    const auto* const bytes = record.data() + field::kName;
    const std::size_t length = nameLength(record);
    if (std::all_of(bytes, bytes + length, [](std::uint8_t byte) { return byte < 0x80; }))
        line.append(reinterpret_cast<const char*>(bytes), length);
    else
        line.append(decodeName(record));
}

// A whole or partial record slot of 50 bytes beyond the count, as one file holds it.
ByteSpan slotOf(ByteSpan file, int record) {
    const auto start = static_cast<std::size_t>(recordOffset(record));
    if (start >= file.size())
        return {};
    return file.subspan(start, std::min<std::size_t>(kRecordSize, file.size() - start));
}

std::string nameIn(ByteSpan slot) {
    Record record{};
    std::copy(slot.begin(), slot.end(), record.begin());
    return quoted(decodeName(record));
}

// One record slot beyond the count that differs, said in a line; nothing when it is the same.
std::optional<std::string> slotDifference(int record, ByteSpan before, ByteSpan after) {
    if (std::equal(before.begin(), before.end(), after.begin(), after.end()))
        return std::nullopt;
    const std::string place = "record " + std::to_string(record) + " beyond the count ";
    const bool oldWhole = before.size() == static_cast<std::size_t>(kRecordSize);
    const bool newWhole = after.size() == static_cast<std::size_t>(kRecordSize);
    if (oldWhole && newWhole)
        return place + nameIn(after) + ": " +
               runsText(differingRuns(before, after, 0, kRecordSize));
    if (newWhole && before.empty())
        return place + nameIn(after) + ": only in the new file";
    if (oldWhole && after.empty())
        return place + nameIn(before) + ": only in the old file";
    const bool commonDiffers =
        !differingRuns(before, after, 0, std::min(before.size(), after.size())).empty();
    return place + nameIn(before.size() > after.size() ? before : after) + ": the old file holds " +
           std::to_string(before.size()) + " of its " + std::to_string(kRecordSize) +
           " bytes, the new " + std::to_string(after.size()) +
           (commonDiffers ? ", and those both hold differ" : "");
}

// What the game does not read: the record slots after the last unit either file counts.
void diffBeyondCount(ByteSpan oldFile, ByteSpan newFile, int counted, Differences& out) {
    const std::size_t longer = std::max(oldFile.size(), newFile.size());
    int told = 0;
    Json records = Json::array();
    for (int record = counted; static_cast<std::size_t>(recordOffset(record)) < longer; ++record) {
        const std::optional<std::string> line =
            slotDifference(record, slotOf(oldFile, record), slotOf(newFile, record));
        if (!line)
            continue;
        if (++told <= kRecordsNamed)
            out.add(*line);
        records.push_back({{"record", record}, {"difference", *line}});
    }
    if (told > kRecordsNamed)
        out.add("and " + std::to_string(told - kRecordsNamed) +
                " more records beyond the count differ");
    if (!records.empty())
        out.json["beyond count"] = records;
}

} // namespace

void diffUnit(int unit, const Record& before, const Record& after, Differences& out) {
    using namespace std::string_view_literals;
    if (before == after)
        return;
    // Built in one buffer, the numbers written straight into it: a dry run may write a line for
    // each of thousands of units.
    std::string line;
    line.reserve(kLineReserved);
    line.append("unit "sv);
    appendNumber(line, unit);
    line.append(" \""sv);
    const std::size_t nameAt = line.size();
    appendName(line, before);
    const std::size_t nameEnd = line.size();
    line.append("\": "sv);
    const std::size_t changesAt = line.size();
    const auto nextChange = [&line, changesAt] {
        if (line.size() > changesAt)
            line.append(", "sv);
    };
    Json changes = out.withJson ? Json::array() : Json();
    const std::vector<const UnitColumn*>& told = toldColumns().columns;
    for (std::uint64_t columns = differingColumns(before, after); columns != 0;
         columns &= columns - 1) {
        const UnitColumn* const column = told[static_cast<std::size_t>(std::countr_zero(columns))];
        if (column->kind == UnitColumn::Kind::Name) {
            // Bytes after a name's end may differ where the names read alike.
            const std::string was = line.substr(nameAt, nameEnd - nameAt);
            const std::string is = decodeName(after);
            if (was == is)
                continue;
            nextChange();
            line.append(column->header).append(" \""sv).append(was).append("\" -> \""sv);
            line.append(is).append("\""sv);
            if (out.withJson)
                changes.push_back({{"field", column->header}, {"old", was}, {"new", is}});
            continue;
        }
        // Each byte shows as a number of its own, so bytes that differ show differently.
        const int was = shownValue(*column->field, before[column->field->offset]);
        const int is = shownValue(*column->field, after[column->field->offset]);
        nextChange();
        line.append(column->header).append(" "sv);
        appendNumber(line, was);
        line.append(" -> "sv);
        appendNumber(line, is);
        if (out.withJson)
            changes.push_back({{"field", column->header},
                               {"old", std::to_string(was)},
                               {"new", std::to_string(is)}});
    }
    if (const ByteRuns tail = nameTailRuns(before, after); !tail.empty()) {
        nextChange();
        line.append("after the name's end "sv).append(runsText(tail));
        if (out.withJson)
            changes.push_back({{"field", "after the name's end"}, {"bytes", runsJson(tail)}});
    }
    if (out.withJson)
        out.json["units"].push_back({{"unit", unit},
                                     {"name", line.substr(nameAt, nameEnd - nameAt)},
                                     {"changes", std::move(changes)}});
    out.add(std::move(line));
}

Differences diffEquipment(ByteSpan oldFile, ByteSpan newFile, const std::string& oldDescribed,
                          const std::string& newDescribed, bool withJson,
                          std::function<void(const std::string&)> print) {
    const UnitRecords before = readUnitRecords(oldFile, oldDescribed);
    const UnitRecords after = readUnitRecords(newFile, newDescribed);
    Differences out;
    out.withJson = withJson;
    out.print = std::move(print);
    out.json = {{"units", Json::array()}, {"added", Json::array()}, {"removed", Json::array()}};
    const int both = std::min(before.count, after.count);
    // About a line for each unit at most; reserved, the lines are not moved as they grow.
    if (!out.print)
        out.lines.reserve(static_cast<std::size_t>(std::max(before.count, after.count)));
    for (int unit = 0; unit < both; ++unit) {
        // Most records of an import's dry run are the same bytes, found so without copies.
        const ByteSpan was = slotOf(oldFile, unit);
        if (!std::ranges::equal(was, slotOf(newFile, unit)))
            diffUnit(unit, before.record(unit), after.record(unit), out);
    }
    for (int unit = both; unit < after.count; ++unit) {
        out.add("unit " + std::to_string(unit) + " " + quoted(decodeName(after.record(unit))) +
                ": added");
        if (withJson)
            out.json["added"].push_back({{"unit", unit}, {"name", decodeName(after.record(unit))}});
    }
    for (int unit = both; unit < before.count; ++unit) {
        out.add("unit " + std::to_string(unit) + " " + quoted(decodeName(before.record(unit))) +
                ": removed");
        if (withJson)
            out.json["removed"].push_back(
                {{"unit", unit}, {"name", decodeName(before.record(unit))}});
    }
    diffBeyondCount(oldFile, newFile, std::max(before.count, after.count), out);
    noteSizes(oldFile, newFile, out);
    return out;
}

} // namespace kavrell::data
