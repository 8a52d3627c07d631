// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv.h"

#include "platform/failure.h"

namespace kavrell::data {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads records field by field; `line` counts the lines for messages.
class CsvReader {
  public:
    CsvReader(std::string_view text, const std::string& source) : text_(text), source_(source) {
        if (text_.starts_with(kByteOrderMark))
            at_ = kByteOrderMark.size();
    }

    [[nodiscard]] bool done() const { return at_ >= text_.size(); }
    [[nodiscard]] int line() const { return line_; }

    // The next record; an empty line gives an empty record.
    CsvRow record() {
        CsvRow fields;
        if (endOfRecord())
            return fields;
        for (;;) {
            fields.push_back(field());
            if (endOfRecord())
                return fields;
            ++at_; // the comma
        }
    }

  private:
    // At a line break or the end: steps over the break and says so.
    bool endOfRecord() {
        if (done())
            return true;
        if (text_.compare(at_, 2, "\r\n") == 0) {
            at_ += 2;
        } else if (text_[at_] == '\n') {
            ++at_;
        } else {
            return false;
        }
        ++line_;
        return true;
    }

    std::string field() {
        if (text_[at_] == '"')
            return quotedField();
        std::string value;
        while (!done() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r') {
            if (text_[at_] == '"')
                fail("a quote inside a field that does not begin with one");
            value += text_[at_++];
        }
        if (!done() && text_[at_] == '\r' && text_.compare(at_, 2, "\r\n") != 0)
            fail("a carriage return without a line feed outside quotes");
        return value;
    }

    std::string quotedField() {
        const int started = line_;
        std::string value;
        for (++at_;; ++at_) {
            if (done())
                fail("a quoted field that begins on line " + std::to_string(started) +
                     " is never closed");
            if (text_[at_] == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    value += '"';
                    ++at_;
                    continue;
                }
                ++at_;
                break;
            }
            if (text_[at_] == '\n')
                ++line_;
            value += text_[at_];
        }
        if (!done() && text_[at_] != ',' && text_[at_] != '\n' && text_[at_] != '\r')
            fail("text after the closing quote of a field");
        return value;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw Failure(source_ + ", line " + std::to_string(line_) + ": " + what);
    }

    std::string_view text_;
    const std::string& source_;
    std::size_t at_ = 0;
    int line_ = 1;
};

bool needsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

} // namespace

CsvTable readCsv(std::string_view text, const std::string& source) {
    CsvReader reader(text, source);
    CsvTable table;
    table.header = reader.record();
    if (table.header.empty())
        throw Failure(source + ": the header line is missing");
    while (!reader.done()) {
        const int line = reader.line();
        CsvRow row = reader.record();
        if (row.empty())
            continue; // a blank line
        if (row.size() != table.header.size())
            throw Failure(source + ", line " + std::to_string(line) + ": " +
                          std::to_string(row.size()) + " fields, but the header has " +
                          std::to_string(table.header.size()));
        table.rows.push_back(std::move(row));
        table.lines.push_back(line);
    }
    return table;
}

void appendCsvField(std::string& out, std::string_view field) {
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvRow(std::string& out, const CsvRow& fields) {
    for (std::size_t at = 0; at < fields.size(); ++at) {
        if (at > 0)
            out += ',';
        appendCsvField(out, fields[at]);
    }
    out += "\r\n";
}

} // namespace kavrell::data
