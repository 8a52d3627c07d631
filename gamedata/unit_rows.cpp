// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kavrell::data {

namespace {

RowShape::Role roleOf(const UnitColumn* column) {
    if (!column)
        return RowShape::Role::Ignored;
    switch (column->kind) {
    case UnitColumn::Kind::Unit:
        return RowShape::Role::Unit;
    case UnitColumn::Kind::Name:
        return RowShape::Role::Name;
    case UnitColumn::Kind::ClassText:
        return RowShape::Role::ClassText;
    case UnitColumn::Kind::ClassCode:
    case UnitColumn::Kind::Field:
        break;
    }
    return RowShape::Role::Byte;
}

} // namespace

RowShape shapeOf(const std::vector<const UnitColumn*>& columns) {
    RowShape shape;
    for (std::size_t at = 0; at < columns.size(); ++at) {
        const UnitColumn* column = columns[at];
        RowShape::Column placed{roleOf(column)};
        switch (placed.role) {
        case RowShape::Role::Unit:
            shape.unit = at;
            break;
        case RowShape::Role::Name:
            shape.name = at;
            break;
        case RowShape::Role::ClassText:
            shape.classText = at;
            break;
        case RowShape::Role::Byte:
            placed.byteCell = shape.bytes.size();
            placed.offset = column->field->offset;
            placed.cost = column->field->rule == FieldRule::Cost;
            shape.bytes.push_back({at, column});
            shape.given[static_cast<std::size_t>(placed.offset)] = 0xFF;
            break;
        case RowShape::Role::Ignored:
            break;
        }
        shape.columns.push_back(placed);
    }
    return shape;
}

namespace {

// The most digits of a plain cell: all that a byte, a cost or a unit number needs.
constexpr std::size_t kMostDigits = 5;

// The leading digits of a cell: how many, and the number they spell.
struct Digits {
    std::size_t count = 0;
    unsigned value = 0;
};

// Reads up to seven leading digits from the eight bytes at `at` at once, without a branch. Most
// cells of an export are numbers of one to four digits, whose varying length a loop over the
// bytes would mispredict at nearly every cell. After seven digits it stops, so a longer number
// ends in a digit and is read by the number rule.
inline Digits eightBytesOfDigits(const char* at) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t digits = word ^ 0x3030303030303030; // a digit's byte becomes its value
    // A byte above 9 sets its top bit in one of the two terms; a carry only goes past the first.
    const std::uint64_t others = ((digits + 0x7676767676767676) | digits) & 0x8080808080808080;
    const auto count = static_cast<std::size_t>(std::countr_zero(others | 1ULL << 63) / 8);
    // The digits moved to the top, zeros before them (shifted in two steps, as there may be
    // none); then pairs, fours and eights joined.
    std::uint64_t value = digits << (63 - 8 * count) << 1;
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
    value = (value * 10000 + (value >> 32)) & 0xFFFFFFFF;
    return {count, static_cast<unsigned>(value)};
}

// The same a byte at a time, near the end of the text.
Digits digitsOneByOne(const char* at) {
    Digits digits;
    for (unsigned digit;
         (digit = static_cast<unsigned char>(at[digits.count]) - unsigned{'0'}) <= 9;
         ++digits.count)
        digits.value = digits.value * 10 + digit;
    return digits;
}

// The byte of a cell of plain digits, as the number rule reads the whole number they spell (a
// cost divided by 12); -1 when it is no byte, or there are too many digits to have read them.
inline int plainByte(const RowShape::Column& column, const Digits& digits) {
    if (digits.count == 0 || digits.count > kMostDigits)
        return -1;
    if (column.cost) {
        const std::optional<std::uint8_t> stored = storedWholeCost(digits.value);
        return stored ? *stored : -1;
    }
    return digits.value < unsigned{kByteValues} ? static_cast<int>(digits.value) : -1;
}

int plainUnit(const Digits& digits) {
    return digits.count > 0 && digits.count <= kMostDigits &&
                   digits.value <= unsigned{kMaxCount - 1}
               ? static_cast<int>(digits.value)
               : -1;
}

// A row's bytes, walked with local pointers that the compiler keeps in registers, within the
// part of the text that holds a stop byte further on, so that no step checks the end.
class PlainRowScan {
  public:
    PlainRowScan(const CsvReader::Unread& unread, char separator)
        : at_(unread.text.data()), end_(at_ + unread.text.size()),
          scannable_(at_ + unread.scannable), stops_(csvStopBytes(separator)) {}

    // Reads a field's leading digits, then scans on to its stop byte; false at the end. The
    // digits of a field that holds more than digits are no number of its own.
    bool field(std::string_view& cell, Digits& digits) {
        if (at_ >= scannable_)
            return false;
        const char* const start = at_;
        digits = end_ - at_ >= 8 ? eightBytesOfDigits(at_) : digitsOneByOne(at_);
        at_ += digits.count;
        if (!stops_[static_cast<unsigned char>(*at_)]) {
            digits = {};
            do
                ++at_;
            while (!stops_[static_cast<unsigned char>(*at_)]);
        }
        cell = std::string_view(start, static_cast<std::size_t>(at_ - start));
        return true;
    }
    // Steps over the separator or line break that ends a field, when it is that.
    bool over(char separator) {
        if (*at_ != separator)
            return false;
        ++at_;
        return true;
    }
    bool overLineBreak() {
        if (*at_ != '\n' && *at_ != '\r')
            return false;
        at_ += *at_ == '\r' && at_ + 1 < end_ && at_[1] == '\n' ? 2 : 1; // CRLF, LF or CR
        return true;
    }
    [[nodiscard]] const char* at() const { return at_; }

  private:
    const char* at_;
    const char* const end_;
    const char* const scannable_;
    const CsvStopBytes& stops_;
};

inline void placeByte(const RowShape::Column& column, std::string_view cell, const Digits& digits,
                      UnitRow& row) {
    if (const int byte = plainByte(column, digits); byte >= 0)
        row.bytes[static_cast<std::size_t>(column.offset)] = static_cast<std::uint8_t>(byte);
    else
        row.texts.push_back({column.byteCell, cell});
}

// Places one field of a plain row; false for a row the CSV reader must read.
bool place(const RowShape::Column& column, std::string_view cell, const Digits& digits,
           UnitRow& row) {
    switch (column.role) {
    case RowShape::Role::Byte:
        placeByte(column, cell, digits, row);
        return true;
    case RowShape::Role::Unit:
        row.unit = cell;
        row.plainUnit = plainUnit(digits);
        return !cell.empty(); // maybe a blank row, which the CSV reader passes over
    case RowShape::Role::Name:
        row.name = cell;
        return true;
    case RowShape::Role::ClassText:
        row.classText = cell;
        return true;
    case RowShape::Role::Ignored:
        return true;
    }
    return true;
}

} // namespace

bool readPlainRow(CsvInput& csv, const RowShape& shape, UnitRow& row) {
    const CsvReader::Unread unread = csv.rows().unread();
    const char separator = csv.separator();
    PlainRowScan scan(unread, separator);
    row.texts.clear();
    std::string_view cell;
    Digits digits;
    const std::size_t last = shape.columns.size() - 1;
    for (std::size_t column = 0; column < last; ++column) {
        if (!scan.field(cell, digits) || !scan.over(separator))
            return false; // a quote, a row of another width, or the end
        const RowShape::Column& placed = shape.columns[column];
        if (placed.role == RowShape::Role::Byte) // most cells, placed without the steps of place()
            placeByte(placed, cell, digits, row);
        else if (!place(placed, cell, digits, row))
            return false;
    }
    if (!scan.field(cell, digits) || !scan.overLineBreak() ||
        !place(shape.columns[last], cell, digits, row))
        return false;
    row.line = unread.line;
    csv.rows().skipLine(static_cast<std::size_t>(scan.at() - unread.text.data()));
    return true;
}

bool readRow(CsvInput& csv, const RowShape& shape, UnitRow& row) {
    CsvRecord record;
    if (!csv.nextRow(record))
        return false;
    row.line = record.line;
    row.unit = record.fields[shape.unit];
    row.plainUnit = -1;
    row.name = shape.name ? record.fields[*shape.name] : std::string_view();
    row.classText = shape.classText ? record.fields[*shape.classText] : std::string_view();
    row.texts.clear();
    for (std::size_t cell = 0; cell < shape.bytes.size(); ++cell)
        row.texts.push_back({cell, record.fields[shape.bytes[cell].at]});
    return true;
}

} // namespace kavrell::data
