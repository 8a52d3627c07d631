// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv.h"

#include "platform/charset.h"
#include "platform/failure.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// "line 3", "lines 3 and 7", "lines 3, 7 and 9", the first ten and how many more.
std::string linesText(const std::vector<int>& lines) {
    constexpr std::size_t kNamed = 10;
    std::string text = lines.size() == 1 ? "line " : "lines ";
    const std::size_t named = std::min(lines.size(), kNamed);
    for (std::size_t at = 0; at < named; ++at) {
        if (at > 0)
            text += at + 1 == named && lines.size() <= kNamed ? " and " : ", ";
        text += std::to_string(lines[at]);
    }
    if (lines.size() > kNamed)
        text += " and " + std::to_string(lines.size() - kNamed) + " more";
    return text;
}

// A UTF-8 file into which a few bytes of another encoding were pasted is no UTF-8 as a whole,
// and read as Windows-1252 its UTF-8 characters would turn into two or three each. A line is
// plainly UTF-8 when it holds a character beyond ASCII and is UTF-8; a line with bytes that are
// no UTF-8 holds stray bytes.
void refuseMixedEncodings(std::string_view bytes, const std::string& source) {
    std::optional<int> plainUtf8;
    std::vector<int> stray;
    int line = 1;
    for (std::size_t start = 0; start < bytes.size(); ++line) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view text = bytes.substr(start, end - start);
        start = end + 1;
        if (std::all_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        if (!isUtf8(text))
            stray.push_back(line);
        else if (!plainUtf8)
            plainUtf8 = line;
    }
    if (plainUtf8 && !stray.empty())
        throw Failure("\"" + source + "\" is UTF-8 with stray bytes of another encoding on " +
                      linesText(stray) + " (line " + std::to_string(*plainUtf8) +
                      " is plainly UTF-8): read as Windows-1252 it would change its UTF-8 "
                      "characters. Save it again as UTF-8 throughout; nothing was imported.");
}

// Windows PowerShell 5.1's Export-Csv begins with a line naming the type of its objects.
constexpr std::string_view kTypeLine = "#TYPE";

} // namespace

const CsvStopBytes& csvStopBytes(char separator) {
    static const CsvStopBytes commas = stopBytes(',');
    static const CsvStopBytes semicolons = stopBytes(';');
    static const CsvStopBytes tabs = stopBytes('\t');
    return separator == ';' ? semicolons : separator == '\t' ? tabs : commas;
}

std::uint64_t CsvStopScan::stopBits(const char* at, std::size_t left, char separator) {
    char padded[kBlock] = {};
    if (left < kBlock) {
        std::memcpy(padded, at, left);
        at = padded;
    }
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    // Sixteen bytes compared at once with each stop byte, as every x86-64 processor can.
    const __m128i separators = _mm_set1_epi8(separator);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (std::size_t part = 0; part < kBlock / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, separators), _mm_cmpeq_epi8(bytes, quote)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << (16 * part);
    }
#else
    const CsvStopBytes& stops = csvStopBytes(separator);
    for (std::size_t byte = 0; byte < kBlock; ++byte)
        bits |= std::uint64_t{stops[static_cast<unsigned char>(at[byte])]} << byte;
#endif
    return bits;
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

CsvReader::CsvReader(std::string_view text, char separator, std::string source, int firstLine)
    : text_(text), separator_(separator), stops_(&csvStopBytes(separator)),
      source_(std::move(source)), line_(firstLine) {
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
    return {text_.substr(std::min(at_, text_.size())), line_};
}

void CsvReader::skipLines(std::size_t bytes, int lines) {
    at_ += bytes;
    line_ += lines;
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
    : text_(bytes), source_(std::move(source)), given_(separator), body_(text_.text()) {
    if (text_.encoding() == TextEncoding::Windows1252)
        refuseMixedEncodings(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source_);
    if (body_.starts_with(kTypeLine)) {
        const std::size_t end = std::min(body_.find_first_of("\r\n"), body_.size());
        typeLine_ = body_.substr(0, end);
        const std::size_t next = body_.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        body_ = body_.substr(std::min(next, body_.size()));
        firstLine_ = 2;
    }
}

CsvInput::CsvInput(std::string_view text, std::string source, std::optional<char> separator)
    : CsvInput(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
               std::move(source), separator) {}

const CsvRow& CsvInput::readHeader(std::span<const std::string_view> known) {
    // How many known names, and how many names, a separator finds; nothing when the header
    // does not parse with it.
    const auto score = [&](char separator) {
        // The reader outlives the names it read: a quoted name with doubled quotes is its own.
        CsvReader reader(body_, separator, source_, firstLine_);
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
    reader_.emplace(body_, separator_, source_, firstLine_);
    CsvRecord header;
    if (reader_->next(header)) {
        headerFields_ = header.fields.size();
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
        if (row.fields.size() != header_.size()) {
            const std::size_t unnamed = headerFields_ - header_.size();
            throw Failure(
                source_ + ", line " + std::to_string(row.line) + ": " + countOf(row.fields.size()) +
                ", but the header has " + countOf(headerFields_) +
                (unnamed == 0
                     ? ""
                     : ", the last " + std::to_string(unnamed) + " of them without a name"));
        }
        return true;
    }
    return false;
}

std::string CsvInput::dialect() const {
    const bool assumed = encoding() == TextEncoding::Windows1252;
    std::string said;
    if (encoding() != TextEncoding::Utf8 || separator_ != ',')
        said = "\"" + source_ + "\" was read as " + std::string(encodingName(encoding())) +
               (assumed ? " (it is not UTF-8)" : "") + ", separated by " +
               std::string(separatorName(separator_));
    if (!typeLine_.empty())
        said += (said.empty() ? "" : "\n") + std::string("\"") + source_ +
                "\": its first line, Windows PowerShell's " + quotedForMessage(typeLine_) +
                ", was skipped";
    return said;
}

bool needsFormulaGuard(std::string_view text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    const std::size_t first = text.find_first_not_of(kFormulaGuard);
    return first != std::string_view::npos &&
           kFormulaStarts.find(text[first]) != std::string_view::npos;
}

std::string guardedCell(std::string_view text) {
    return needsFormulaGuard(text) ? kFormulaGuard + std::string(text) : std::string(text);
}

std::string_view unguardedCell(std::string_view cell) {
    if (!cell.empty() && cell[0] == kFormulaGuard && needsFormulaGuard(cell.substr(1)))
        return cell.substr(1);
    return cell;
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
