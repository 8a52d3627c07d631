// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv.h"

#include "platform/failure.h"

#include <algorithm>
#include <array>

namespace kavrell::data {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

CsvStopBytes stopBytes(char separator) {
    CsvStopBytes stops{};
    for (char c : {separator, '\n', '\r', '"'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}

bool isEmpty(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](std::string_view field) { return field.empty(); });
}

std::string countOf(std::size_t fields) {
    return std::to_string(fields) + (fields == 1 ? " field" : " fields");
}

} // namespace

const CsvStopBytes& csvStopBytes(char separator) {
    static const CsvStopBytes commas = stopBytes(',');
    static const CsvStopBytes semicolons = stopBytes(';');
    static const CsvStopBytes tabs = stopBytes('\t');
    return separator == ';' ? semicolons : separator == '\t' ? tabs : commas;
}

std::string_view separatorName(char separator) {
    switch (separator) {
    case ';':
        return "semicolons";
    case '\t':
        return "tabs";
    default:
        return "commas";
    }
}

CsvReader::CsvReader(std::string_view text, char separator, std::string source)
    : text_(text), separator_(separator), stops_(&csvStopBytes(separator)),
      source_(std::move(source)) {
    const char stops[] = {separator, '\n', '\r', '"'};
    const std::size_t last = text_.find_last_of(std::string_view(stops, sizeof stops));
    unbounded_ = last == std::string_view::npos ? 0 : last + 1;
}

// The bytes are walked with local copies of the place and the text, which the compiler keeps in
// registers: a large CSV has millions of them. Up to the text's last stop byte a field's scan
// needs no check of the end, as it stops there at the latest. Most fields hold no quote and end
// at the separator, which is tried first.
bool CsvReader::next(CsvRecord& record) {
    record.fields.clear();
    if (!unescaped_.empty()) // rare: most fields are read in place
        unescaped_.clear();
    if (at_ >= text_.size())
        return false;
    record.line = line_;
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    const std::size_t unbounded = unbounded_;
    const CsvStopBytes& stops = *stops_;
    const char separator = separator_;
    std::size_t at = at_;
    for (;;) {
        // A field runs to its first stop byte; a quote there is where a quoted field begins,
        // or a fault anywhere else.
        const std::size_t start = at;
        if (at < unbounded)
            while (!stops[static_cast<unsigned char>(text[at])])
                ++at;
        else
            while (at < size && !stops[static_cast<unsigned char>(text[at])])
                ++at;
        if (at < size && text[at] == separator) {
            record.fields.emplace_back(text + start, at - start);
            ++at;
            continue;
        }
        if (at < size && text[at] == '"') {
            at_ = at;
            if (at != start)
                fail("a quote inside a field that does not begin with one");
            record.fields.push_back(quotedField());
            at = at_;
            if (at < size && text[at] == separator) {
                ++at;
                continue;
            }
        } else {
            record.fields.emplace_back(text + start, at - start);
        }
        if (at >= size)
            break;
        // a line break: CRLF, LF, or the CR alone of old Macintosh spreadsheets
        at += text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
        ++line_;
        break;
    }
    at_ = at;
    return true;
}

CsvReader::Unread CsvReader::unread() const {
    const std::size_t at = std::min(at_, text_.size());
    return {text_.substr(at), unbounded_ > at ? unbounded_ - at : 0, line_};
}

void CsvReader::skipLine(std::size_t bytes) {
    at_ += bytes;
    ++line_;
}

std::string_view CsvReader::quotedField() {
    const int started = line_;
    const std::size_t start = ++at_;
    std::string* unescaped = nullptr;
    std::size_t piece = start; // the first byte not yet copied into `unescaped`
    for (;; ++at_) {
        at_ = std::min(text_.find_first_of("\"\n", at_), text_.size());
        if (at_ >= text_.size())
            fail("a quoted field that begins on line " + std::to_string(started) +
                 " is never closed");
        if (text_[at_] == '\n') {
            ++line_;
            continue;
        }
        if (text_.compare(at_, 2, "\"\"") != 0)
            break;
        if (!unescaped)
            unescaped = &unescaped_.emplace_back();
        unescaped->append(text_.substr(piece, at_ + 1 - piece)); // up to the first quote
        piece = ++at_ + 1;
    }
    const std::size_t end = at_++;
    if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\n' && text_[at_] != '\r')
        fail("text after the closing quote of a field");
    if (!unescaped)
        return text_.substr(start, end - start);
    unescaped->append(text_.substr(piece, end - piece));
    return *unescaped;
}

void CsvReader::fail(const std::string& what) const {
    throw Failure(source_ + ", line " + std::to_string(line_) + ": " + what);
}

CsvInput::CsvInput(std::span<const std::uint8_t> bytes, std::string source,
                   std::optional<char> separator)
    : text_(bytes), source_(std::move(source)), given_(separator) {}

CsvInput::CsvInput(std::string_view text, std::string source, std::optional<char> separator)
    : CsvInput(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
               std::move(source), separator) {}

const CsvRow& CsvInput::readHeader(std::span<const std::string_view> known) {
    // How many known names, and how many names, a separator finds; nothing when the header
    // does not parse with it.
    const auto score = [&](char separator) {
        // The reader outlives the names it read: a quoted name with doubled quotes is its own.
        CsvReader reader(text_.text(), separator, source_);
        CsvRecord header;
        try {
            reader.next(header);
        } catch (const Failure&) {
            return std::pair<std::ptrdiff_t, std::size_t>(-1, 0);
        }
        const std::ptrdiff_t knownNames =
            std::count_if(header.fields.begin(), header.fields.end(), [&](std::string_view name) {
                return std::find(known.begin(), known.end(), name) != known.end();
            });
        return std::pair(knownNames, header.fields.size());
    };
    separator_ = kCsvSeparators[0];
    if (given_) {
        separator_ = *given_;
    } else {
        auto best = score(separator_);
        for (char separator : kCsvSeparators)
            if (const auto candidate = score(separator); candidate > best) {
                best = candidate;
                separator_ = separator;
            }
    }
    reader_.emplace(text_.text(), separator_, source_);
    CsvRecord header;
    if (reader_->next(header)) {
        while (!header.fields.empty() && header.fields.back().empty())
            header.fields.pop_back();
        header_.assign(header.fields.begin(), header.fields.end());
    }
    if (header_.empty())
        throw Failure(source_ + ": the header line is missing");
    return header_;
}

bool CsvInput::nextRow(CsvRecord& row) {
    while (reader_->next(row)) {
        if (isEmpty(row))
            continue; // a blank line, or one of separators alone
        while (row.fields.size() > header_.size() && row.fields.back().empty())
            row.fields.pop_back();
        if (row.fields.size() != header_.size())
            throw Failure(source_ + ", line " + std::to_string(row.line) + ": " +
                          countOf(row.fields.size()) + ", but the header has " +
                          countOf(header_.size()));
        return true;
    }
    return false;
}

std::string CsvInput::dialect() const {
    const bool assumed = encoding() == TextEncoding::Windows1252;
    if (encoding() == TextEncoding::Utf8 && separator_ == ',')
        return {};
    return "\"" + source_ + "\" was read as " + std::string(encodingName(encoding())) +
           (assumed ? " (it is not UTF-8)" : "") + ", separated by " +
           std::string(separatorName(separator_));
}

void appendCsvField(std::string& out, std::string_view field, char separator) {
    const bool quoted = field.find_first_of("\"\r\n") != std::string_view::npos ||
                        field.find(separator) != std::string_view::npos;
    if (!quoted) {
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

void appendCsvRow(std::string& out, const CsvRow& fields, char separator) {
    for (std::size_t at = 0; at < fields.size(); ++at) {
        if (at > 0)
            out += separator;
        appendCsvField(out, fields[at], separator);
    }
    out += "\r\n";
}

std::string_view csvStart(const CsvStyle& style) {
    return style.byteOrderMark ? kUtf8Mark : std::string_view();
}

} // namespace kavrell::data
