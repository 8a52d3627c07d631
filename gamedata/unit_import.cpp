// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_import.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "gamedata/import_problems.h"
#include "gamedata/unit_rows.h"
#include "gamedata/unit_table.h"
#include "platform/charset.h"
#include "platform/convert.h"
#include "platform/failure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

namespace kavrell::data {

namespace {

// The columns of the CSV, by position; nothing for a column that is not known.
std::vector<const UnitColumn*> columnsOf(CsvInput& csv, ImportProblems& problems) {
    std::vector<std::string_view> known;
    for (const UnitColumn& column : unitColumns())
        known.push_back(column.header);
    const CsvRow& header = csv.readHeader(known);
    problems.checkHeader(header, known, {"Unit"});
    std::vector<const UnitColumn*> columns;
    for (const std::string& name : header) {
        const UnitColumn* found = nullptr;
        for (const UnitColumn& column : unitColumns())
            if (column.header == name)
                found = &column;
        columns.push_back(found);
    }
    return columns;
}

// Whether a name is the one the record holds; most rows of an import repeat the name.
bool sameName(std::string_view name, const Record& record) {
    const auto* bytes = record.data() + field::kName;
    const std::size_t length = nameLength(record);
    const bool ascii = std::all_of(bytes, bytes + length, [](std::uint8_t b) { return b < 0x80; });
    if (ascii)
        return name.size() == length && std::memcmp(name.data(), bytes, length) == 0;
    return name == decodeName(record);
}

// Sets the name as Save writes it, keeping the class code that the name rule may clear.
void setName(Record& record, std::string_view name) {
    const std::uint8_t classCode = record[field::kClassCode];
    encodeName(name, record);
    record[field::kClassCode] = classCode;
}

// The game would not show a name with a control character as it was written: the name rule
// turns byte 1 and the byte after it into 0, which cuts the name, and no other control
// character is a letter of a name.
void refuseControlCharacters(const std::string& name) {
    for (std::uint8_t byte : encodeText(name))
        if (isControlCharacter(byte))
            throw Failure(quotedForMessage(name) +
                          " holds a control character, which a name cannot hold");
}

// The Class Text of a row must be the text of its class code, or empty.
void checkClassText(std::string_view text, const Record& record) {
    const int code = record[field::kClassCode];
    if (text.empty() || text == classText(code))
        return;
    throw Failure(shownCell(text) + " is not the class text of class code " + std::to_string(code) +
                  (classText(code).empty() ? ", which has none"
                                           : " (\"" + std::string(classText(code)) + "\")"));
}

void applyName(Record& record, std::string_view cell) {
    if (sameName(cell, record))
        return;
    refuseControlCharacters(std::string(cell));
    checkNameFits(cell);
    setName(record, cell);
}

// Sets the bytes of `record` that `mask` marks (0xFF) to those of `bytes`, eight at a time: a row
// gives some thirty bytes of its record.
void blend(Record& record, const Record& bytes, const Record& mask) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::size_t at = 0;
    for (; at + kWord <= record.size(); at += kWord) {
        std::uint64_t old = 0, given = 0, chosen = 0;
        std::memcpy(&old, record.data() + at, kWord);
        std::memcpy(&given, bytes.data() + at, kWord);
        std::memcpy(&chosen, mask.data() + at, kWord);
        old = (old & ~chosen) | (given & chosen);
        std::memcpy(record.data() + at, &old, kWord);
    }
    for (; at < record.size(); ++at)
        record[at] = static_cast<std::uint8_t>((record[at] & ~mask[at]) | (bytes[at] & mask[at]));
}

// Applies one row's cells to its record; a bad cell is noted, not applied. The Class Text is
// checked last, against the class code the row leaves.
void applyRow(Record& record, UnitRow& row, const RowShape& shape, ImportProblems& problems) {
    if (shape.name) {
        try {
            applyName(record, unguardedCell(row.name));
        } catch (const Failure& failure) {
            problems.inCell(row.line, "Name", row.name, failure.what());
        }
    }
    for (const auto& [byteCell, text] : row.texts) {
        const RecordField& field = *shape.bytes[byteCell].column->field;
        auto& byte = row.bytes[static_cast<std::size_t>(field.offset)];
        try {
            byte = storedByte(field, text);
        } catch (const Failure& failure) {
            problems.inCell(row.line, shape.bytes[byteCell].column->header, text, failure.what());
            byte = record[static_cast<std::size_t>(field.offset)];
        }
    }
    blend(record, row.bytes, shape.given);
    if (shape.classText) {
        try {
            checkClassText(unguardedCell(row.classText), record);
        } catch (const Failure& failure) {
            problems.inCell(row.line, "Class Text", failure.what());
        }
    }
}

// The unit number of a row: a whole number from 0 to the highest count; "7.5" is no unit.
std::optional<int> unitOf(const UnitRow& row, ImportProblems& problems) {
    if (row.plainUnit >= 0)
        return row.plainUnit;
    const std::string_view cell = row.unit;
    const int line = row.line;
    const std::optional<double> value = parseNumber(cell);
    if (!value) {
        problems.inCell(line, "Unit", shownCell(cell) + " is not a unit number");
        return std::nullopt;
    }
    if (*value != std::floor(*value) || *value < 0 || *value > kMaxCount - 1) {
        problems.inCell(line, "Unit",
                        shownCell(cell) + " is not a unit number from 0 to " +
                            std::to_string(kMaxCount - 1));
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// The rows of a large CSV's second half, read on a second processor core while the first half
// is read: from the first line break past the middle of the rows to the end, or to the first row
// that is not plain, holds a problem, gives a unit twice or adds one. They are taken only when
// the reading of the rows before them ends exactly at that line break, where a reader of the
// whole text would begin them; otherwise they are read again. So nothing depends on the split.
class RowsAhead {
  public:
    // The rows' bytes, their units, and the records they change, each row one line.
    struct Read {
        std::size_t bytes = 0;
        std::vector<std::uint16_t> units;
        std::vector<std::pair<std::uint16_t, Record>> changed;
        bool failed = false; // by an exception, as of running out of memory: none is taken
    };

    // Where the rows read ahead begin in `rows`, the text after the header: after the first line
    // break past its middle. Nothing when the rows are too short to pay for a thread.
    [[nodiscard]] static std::optional<std::size_t> split(std::string_view rows);
    // Begins reading `text`, the rows from the split on.
    RowsAhead(std::string_view text, char separator, const RowShape& shape,
              const UnitRecords& units, const std::string& source)
        : text_(text), thread_([this, separator, &shape, units, source](std::stop_token stop) {
              try {
                  readRows(stop, separator, shape, units, source);
              } catch (...) { // nothing thrown here may end the import: the rows are read again
                  read_.failed = true;
              }
          }) {}
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    [[nodiscard]] const char* begin() const { return text_.data(); }
    // Waits for the thread; what it read.
    [[nodiscard]] const Read& wait() {
        thread_.join();
        return read_;
    }

  private:
    void readRows(const std::stop_token& stop, char separator, const RowShape& shape,
                  const UnitRecords& units, const std::string& source);

    std::string_view text_;
    Read read_;
    std::jthread thread_; // last, begun once the rest is made
};

std::optional<std::size_t> RowsAhead::split(std::string_view rows) {
    if (rows.size() < kRowsReadAheadFrom)
        return std::nullopt;
    const std::size_t lineBreak = rows.find('\n', rows.size() / 2);
    if (lineBreak == std::string_view::npos || lineBreak + 1 == rows.size())
        return std::nullopt;
    return lineBreak + 1;
}

// As the loop of importUnits does for a plain row without a problem.
void RowsAhead::readRows(const std::stop_token& stop, char separator, const RowShape& shape,
                         const UnitRecords& units, const std::string& source) {
    CsvReader reader(text_, separator, source);
    ImportProblems problems(source);
    std::vector<bool> given(static_cast<std::size_t>(units.count), false);
    UnitRow row;
    while (!stop.stop_requested() && readPlainRow(reader, separator, shape, row)) {
        const int unit = row.plainUnit;
        if (unit < 0 || unit >= units.count || given[static_cast<std::size_t>(unit)])
            return;
        const Record old = units.record(unit);
        Record record = old;
        applyRow(record, row, shape, problems);
        if (problems.any())
            return;
        given[static_cast<std::size_t>(unit)] = true;
        read_.units.push_back(static_cast<std::uint16_t>(unit));
        if (record != old) {
            // Room for every unit left, as an import may change them all; only the pages written
            // are made ready.
            if (read_.changed.empty())
                read_.changed.reserve(static_cast<std::size_t>(units.count) - read_.units.size() +
                                      1);
            read_.changed.emplace_back(static_cast<std::uint16_t>(unit), record);
        }
        read_.bytes = static_cast<std::size_t>(reader.unread().text.data() - text_.data());
    }
}

// A file shorter than its count says is damaged: an import would pad it with zero records.
void refuseDamaged(ByteSpan equipment, const std::string& described) {
    BytesView bytes(equipment);
    if (const std::optional<std::string> why =
            whyNotAnEquipmentFile(bytes, static_cast<long long>(equipment.size())))
        throw Failure(described + " " + *why + "; nothing was imported.");
}

} // namespace

std::optional<Bytes> importUnits(CsvInput& csv, ByteSpan equipment, const std::string& described) {
    const UnitRecords units = readUnitRecords(equipment, described);
    refuseDamaged(equipment, described);
    ImportProblems problems(csv.source());
    const std::vector<const UnitColumn*> columns = columnsOf(csv, problems);
    problems.throwIfAny();
    const RowShape shape = shapeOf(columns);

    CopyOnChange file(equipment);
    // A record is its 50 bytes in a row; placed whole, as a large import has thousands.
    const auto put = [&file](int unit, const Record& record) {
        file.writeBytes(recordOffset(unit), record);
    };
    std::map<int, Record> added; // units after the last, appended at the end
    std::vector<int> lineOfUnit(kMaxCount, 0);
    std::optional<RowsAhead> ahead;
    const std::string_view rows = csv.rows().unread().text;
    if (const std::optional<std::size_t> split = RowsAhead::split(rows))
        ahead.emplace(rows.substr(*split), csv.separator(), shape, units, csv.source());
    // Takes the rows read ahead where this reading ends at their beginning, and their units are
    // not given before; then the reading goes on after them.
    const auto takeAhead = [&] {
        const CsvReader::Unread here = csv.rows().unread();
        const RowsAhead::Read& read = ahead->wait();
        if (read.failed || here.text.data() != ahead->begin() ||
            std::any_of(read.units.begin(), read.units.end(),
                        [&lineOfUnit](std::uint16_t unit) { return lineOfUnit[unit] != 0; }))
            return;
        for (std::size_t at = 0; at < read.units.size(); ++at)
            lineOfUnit[read.units[at]] = here.line + static_cast<int>(at);
        for (const auto& [unit, record] : read.changed)
            put(unit, record);
        csv.rows().skipLines(read.bytes, static_cast<int>(read.units.size()));
    };
    UnitRow row;
    for (;;) {
        if (ahead && csv.rows().unread().text.data() >= ahead->begin()) {
            takeAhead();
            ahead.reset();
        }
        // An export's rows are all plain; a row of any other form is read field by field.
        if (!readPlainRow(csv, shape, row) && !readRow(csv, shape, row))
            break;
        const std::optional<int> unit = unitOf(row, problems);
        if (!unit)
            continue;
        if (const int first = lineOfUnit[*unit]; first != 0) {
            problems.inCell(row.line, "Unit",
                            "unit " + std::to_string(*unit) + " is given twice (first on line " +
                                std::to_string(first) + ")");
            continue;
        }
        lineOfUnit[*unit] = row.line;
        Record record = *unit < units.count ? units.record(*unit) : newRecord();
        applyRow(record, row, shape, problems);
        if (*unit < units.count)
            put(*unit, record);
        else
            added[*unit] = record;
    }
    int count = units.count;
    for (const auto& [unit, record] : added) {
        if (unit != count) {
            problems.inCell(lineOfUnit[unit], "Unit",
                            "unit " + std::to_string(unit) +
                                " would leave a gap: the next new unit is " +
                                std::to_string(count));
            break;
        }
        put(unit, record);
        ++count;
    }
    problems.throwIfAny();
    if (count != units.count)
        writeCount(file, count);
    return std::move(file).release();
}

} // namespace kavrell::data
