// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text_encoding.h"
#include "platform/whole_file.h"

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// CSV as RFC 4180 has it, and as spreadsheets write it: fields separated by a comma, a semicolon
// (Excel where the comma is the decimal point) or a tab, records by CRLF, LF or CR; a field in
// double quotes when it holds the separator, a quote or a line break, a quote inside doubled.
using CsvRow = std::vector<std::string>;

// The separators a CSV may use, in the order in which a tie is decided.
inline constexpr char kCsvSeparators[] = {',', ';', '\t'};
// "commas", "semicolons", "tabs"
[[nodiscard]] std::string_view separatorName(char separator);

// The bytes that end an unquoted field, or make it malformed: the separator, CR, LF and the quote.
using CsvStopBytes = std::array<bool, 256>;
[[nodiscard]] const CsvStopBytes& csvStopBytes(char separator);

// Finds the stop bytes of a text one after another from a mask of 64 bytes at a time, so that
// no step is taken for each byte: a row of an export, some hundred bytes, is two masks.
class CsvStopScan {
  public:
    CsvStopScan(std::string_view text, char separator)
        : text_(text.data()), size_(text.size()), separator_(separator),
          bits_(text.empty() ? 0 : stopBits(text_, size_, separator)) {}
    // The next stop byte; nullptr after the last.
    [[nodiscard]] const char* next() {
        while (bits_ == 0) {
            block_ += kBlock;
            if (block_ >= size_)
                return nullptr;
            bits_ = stopBits(text_ + block_, size_ - block_, separator_);
        }
        const char* const stop = text_ + block_ + std::countr_zero(bits_);
        bits_ &= bits_ - 1;
        return stop;
    }

  private:
    static constexpr std::size_t kBlock = 64;
    // The stop bytes of the block at `at`, of which `left` bytes are text, as bits, the first
    // byte lowest; a block that the text ends in is read as if zeros, which stop nothing,
    // followed its end. Static, so that a scan's place stays in registers.
    [[nodiscard]] static std::uint64_t stopBits(const char* at, std::size_t left, char separator);

    const char* text_;
    std::size_t size_;
    char separator_;
    std::size_t block_ = 0; // where the block of `bits_` begins
    std::uint64_t bits_;
};

// One record as read, and the line on which it begins. The fields stay valid until the next
// record is read from the same reader.
struct CsvRecord {
    std::vector<std::string_view> fields;
    int line = 0;
};

// Splits a CSV text into records. A malformed text throws Failure naming `source` and the line.
class CsvReader {
  public:
    // `firstLine`: the line of the file on which the text begins.
    CsvReader(std::string_view text, char separator, std::string source, int firstLine = 1);
    // The next record, an empty line giving one empty field; false at the end of the text.
    bool next(CsvRecord& record);

    // For a caller that reads the commonest records, lines of plain fields, in one pass of its
    // own: the unread text, and the line it begins on.
    struct Unread {
        std::string_view text;
        int line = 0;
    };
    [[nodiscard]] Unread unread() const;
    // Steps past a record of one line that the caller read: `bytes`, its line break included.
    void skipLine(std::size_t bytes) { skipLines(bytes, 1); }
    // Steps past `lines` records of one line each that the caller read in `bytes`.
    void skipLines(std::size_t bytes, int lines);

  private:
    std::string_view quotedField();
    [[noreturn]] void fail(const std::string& what) const;

    std::string_view text_;
    char separator_;
    const CsvStopBytes* stops_;
    std::size_t unbounded_ = 0; // before this place a field's scan meets a stop byte in the text
    std::string source_;
    std::size_t at_ = 0;
    int line_ = 1;
    std::deque<std::string> unescaped_; // the quoted fields that held doubled quotes
};

// A CSV file as the imports read it: decoded from any encoding of DecodedText, its separator
// found from the header, whose column names the import knows, or given. The type line that
// Windows PowerShell 5.1's Export-Csv writes before the header ("#TYPE ...") is skipped.
class CsvInput {
  public:
    // `bytes` must outlive this. Throws Failure for a UTF-8 file with stray bytes of another
    // encoding, naming their lines and the first line that is plainly UTF-8: read as
    // Windows-1252, as a file that is no UTF-8 is, "Café" would become "CafÃ©".
    CsvInput(std::span<const std::uint8_t> bytes, std::string source,
             std::optional<char> separator = std::nullopt);
    CsvInput(std::string_view text, std::string source,
             std::optional<char> separator = std::nullopt);

    // Reads the header, choosing the separator under which most of its names are `known` (with no
    // known name, the one that splits it most). Empty names at its end are left out of the
    // names, not of the fields a row may have. Throws Failure when there is no header.
    const CsvRow& readHeader(std::span<const std::string_view> known);

    // The next row that holds a value, its empty fields past the header's last left out; false at
    // the end. A row of another width throws Failure.
    bool nextRow(CsvRecord& row);
    // The reader of the rows after the header (once it is read), for a caller that reads plain
    // rows itself.
    [[nodiscard]] CsvReader& rows() { return *reader_; }
    // How many fields a row holds: the header's names.
    [[nodiscard]] std::size_t width() const { return header_.size(); }

    [[nodiscard]] const std::string& source() const { return source_; }
    [[nodiscard]] TextEncoding encoding() const { return text_.encoding(); }
    [[nodiscard]] char separator() const { return separator_; }
    // How the CSV was read, when it was not UTF-8 with commas: `"mod.csv" was read as
    // Windows-1252 (it is not UTF-8), separated by semicolons`, and on a line of its own that
    // a type line was skipped. Empty otherwise.
    [[nodiscard]] std::string dialect() const;

  private:
    DecodedText text_;
    std::string source_;
    std::optional<char> given_;
    std::string_view body_; // the text from the header on
    std::string typeLine_;  // PowerShell's line before the header, when there was one
    int firstLine_ = 1;     // the line of the header
    char separator_ = ',';
    CsvRow header_;
    std::size_t headerFields_ = 0; // with the empty ones at its end
    std::optional<CsvReader> reader_;
};

// How to write a CSV for the spreadsheet that opens it.
struct CsvStyle {
    char separator = ',';
    bool byteOrderMark = false; // UTF-8's mark, by which Excel knows the encoding
};

// A spreadsheet runs a cell that begins with =, +, -, @, a tab or a carriage return as a
// formula. An export writes a text that begins so with an apostrophe before it, which the
// spreadsheet reads as "this is text", and an import reads that apostrophe as no part of the
// text. A text that begins with apostrophes before such a character gets one more, so that
// every text comes back as it was.
[[nodiscard]] bool needsFormulaGuard(std::string_view text);
inline constexpr char kFormulaGuard = '\'';
[[nodiscard]] std::string guardedCell(std::string_view text);
[[nodiscard]] std::string_view unguardedCell(std::string_view cell);

// Appends one record, quoted where needed, ended by CRLF.
void appendCsvRow(std::string& out, const CsvRow& fields, char separator = ',');
void appendCsvField(std::string& out, std::string_view field, char separator = ',');
// What a CSV in this style begins with: the byte-order mark, or nothing.
[[nodiscard]] std::string_view csvStart(const CsvStyle& style);

} // namespace kavrell::data
