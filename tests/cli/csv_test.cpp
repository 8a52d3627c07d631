// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_bytes.h"
#include "error_of.h"
#include "gamedata/csv.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <random>

namespace kavrell::data {
namespace {

using test::utf16;

constexpr std::string_view kKnown[] = {"Unit", "Name", "Soft Attack"};

// Every row after the header, as strings.
std::vector<CsvRow> rowsOf(CsvInput& csv) {
    std::vector<CsvRow> rows;
    for (CsvRecord row; csv.nextRow(row);)
        rows.emplace_back(row.fields.begin(), row.fields.end());
    return rows;
}

TEST(Csv, ReadsQuotedFieldsLineBreaksAndEveryLineEnd) {
    CsvInput csv("\xEF\xBB\xBF"
                 "Unit,Name\r\n"
                 "1,\"Tiger, \"\"the\"\" first\"\n"
                 "\n"
                 "2,\"two\r\nlines\"\r\n"
                 "3,old Mac\r"
                 "4,",
                 "t.csv");
    EXPECT_EQ(csv.readHeader(kKnown), (CsvRow{"Unit", "Name"}));
    std::vector<int> lines;
    std::vector<CsvRow> rows;
    for (CsvRecord row; csv.nextRow(row);) {
        rows.emplace_back(row.fields.begin(), row.fields.end());
        lines.push_back(row.line);
    }
    EXPECT_EQ(
        rows,
        (std::vector<CsvRow>{
            {"1", "Tiger, \"the\" first"}, {"2", "two\r\nlines"}, {"3", "old Mac"}, {"4", ""}}));
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 6, 7}));
}

TEST(Csv, RejectsWhatIsNotCsvNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"Unit,Name\n1,\"open\n", "line 2"},
        {"Unit,Name\n1,2\n1,2,3\n", "line 3: 3 fields, but the header has 2 fields"},
        {"Unit,Name\n1\n", "line 2: 1 field, but the header has 2 fields"},
        {"Unit,Name,Soft Attack,,,\n1,a,4,x,y,z\n",
         "line 2: 6 fields, but the header has 6 fields, the last 3 of them without a name"},
        {"Unit,Name,,\n1,a,b,c,d\n",
         "line 2: 5 fields, but the header has 4 fields, the last 2 of them without a name"},
        {"Unit,Name\n1,x\"y\n", "line 2: a quote inside a field"},
        {"Unit,Name\n1,\"x\"y\n", "line 2: text after the closing quote"},
        {"", "the header line is missing"},
        {",,\n1,2\n", "the header line is missing"},
    };
    for (const auto& [text, expected] : cases) {
        CsvInput csv(text, "t.csv");
        const std::string error = errorOf([&] {
            (void)csv.readHeader(kKnown);
            (void)rowsOf(csv);
        });
        EXPECT_NE(error.find(expected), std::string::npos) << text << "\n" << error;
    }
}

// The header decides the separator: the one under which most of its names are known columns.
// Spreadsheets add empty columns at the end of rows and rows of separators alone.
TEST(Csv, FindsTheSeparatorFromTheHeaderAndIgnoresEmptyColumnsAtTheEnd) {
    const struct {
        const char* text;
        char separator;
    } cases[] = {
        {"Unit,Name\n1,\"a;b\"\n", ','},
        {"Unit;Name;;\n1;\"a;b\";;\n;;;\n", ';'},
        {"Unit\tName\t\n1\ta;b\t\n", '\t'},
        {"\"Unit\";\"Name\"\n1;a;b\n", ';'},
    };
    for (const auto& c : cases) {
        CsvInput csv(c.text, "t.csv");
        EXPECT_EQ(csv.readHeader(kKnown), (CsvRow{"Unit", "Name"})) << c.text;
        EXPECT_EQ(csv.separator(), c.separator) << c.text;
    }
    CsvInput semicolons("Unit;Name;;\n1;\"a;b\";;\n;;;\n2;c\n", "t.csv");
    (void)semicolons.readHeader(kKnown);
    EXPECT_EQ(rowsOf(semicolons), (std::vector<CsvRow>{{"1", "a;b"}, {"2", "c"}}));
    EXPECT_NE(semicolons.dialect().find("separated by semicolons"), std::string::npos);

    // A name in quotes with doubled quotes is read by each separator's trial as well.
    CsvInput quoted("\"my \"\"own\"\"\";Unit;Name\n1;2;3\n", "t.csv");
    EXPECT_EQ(quoted.readHeader(kKnown), (CsvRow{"my \"own\"", "Unit", "Name"}));
    EXPECT_EQ(quoted.separator(), ';');

    CsvInput unknown("Einheit;Name\n1;a\n", "t.csv");
    EXPECT_EQ(unknown.readHeader(kKnown), (CsvRow{"Einheit", "Name"}));
    CsvInput forced("Unit;Name\n1;a\n", "t.csv", ',');
    EXPECT_EQ(forced.readHeader(kKnown), (CsvRow{"Unit;Name"}));
}

// The same table as each encoding saves it: the text read is the same.
TEST(Csv, ReadsEveryEncodingThatSpreadsheetsSave) {
    const std::string table = "Unit,Name\r\n1,Panzer \xC3\x84\r\n";
    const struct {
        Bytes bytes;
        TextEncoding encoding;
    } cases[] = {
        {test::bytesOf(table), TextEncoding::Utf8},
        {test::bytesOf("\xEF\xBB\xBF" + table), TextEncoding::Utf8WithBom},
        {utf16(u"\uFEFFUnit,Name\r\n1,Panzer \u00C4\r\n", true), TextEncoding::Utf16Le},
        {utf16(u"\uFEFFUnit,Name\r\n1,Panzer \u00C4\r\n", false), TextEncoding::Utf16Be},
        {test::bytesOf("Unit,Name\r\n1,Panzer \xC4\r\n"), TextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        CsvInput csv(c.bytes, "t.csv");
        EXPECT_EQ(csv.encoding(), c.encoding);
        EXPECT_EQ(csv.readHeader(kKnown), (CsvRow{"Unit", "Name"}));
        EXPECT_EQ(rowsOf(csv), (std::vector<CsvRow>{{"1", "Panzer \xC3\x84"}}));
    }
    CsvInput assumed(cases[4].bytes, "t.csv");
    (void)assumed.readHeader(kKnown);
    EXPECT_EQ(assumed.dialect(),
              "\"t.csv\" was read as Windows-1252 (it is not UTF-8), separated by commas");
}

// A UTF-8 file with a few bytes of another encoding pasted in is refused, naming the lines with
// the stray bytes and the first line that is plainly UTF-8: read whole as Windows-1252, "Café"
// would be stored as "CafÃ©".
TEST(Csv, RefusesUtf8WithStrayBytesNamingTheLines) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Unit,Name\n1,Caf\xC3\xA9\n2,Panzer \xC4\n",
         "\"t.csv\" is UTF-8 with stray bytes of another encoding on line 3 (line 2 is plainly "
         "UTF-8)"},
        {"Unit,Name\n1,\xE9\n2,x\n3,Caf\xC3\xA9\n4,\xE8t\xE9\n",
         "on lines 2 and 5 (line 4 is plainly UTF-8)"},
    };
    for (const auto& each : cases) {
        const std::string error = errorOf([&] {
            CsvInput csv(std::string_view(each.text), "t.csv");
            (void)csv.readHeader(kKnown);
        });
        EXPECT_NE(error.find(each.expected), std::string::npos) << error;
    }
    // Without a UTF-8 character beyond ASCII, it is Windows-1252 throughout.
    CsvInput western("Unit,Name\n1,Panzer \xC4\n2,\xE9t\xE9\n", "t.csv");
    (void)western.readHeader(kKnown);
    EXPECT_EQ(rowsOf(western),
              (std::vector<CsvRow>{{"1", "Panzer \xC3\x84"}, {"2", "\xC3\xA9t\xC3\xA9"}}));
}

// Windows PowerShell 5.1's Export-Csv writes "#TYPE ..." before the header: it is skipped, said,
// and the lines keep their numbers.
TEST(Csv, SkipsPowerShellsTypeLineAndSaysSo) {
    for (const char* end : {"\r\n", "\n"}) {
        // The reader reads the text in place: it must outlive the reader.
        const std::string text = std::string("#TYPE System.Management.Automation.PSCustomObject") +
                                 end + "\"Unit\",\"Name\"" + end + "\"1\",\"Tiger\"" + end +
                                 "\"2\"" + end;
        CsvInput csv(text, "ps.csv");
        EXPECT_EQ(csv.readHeader(kKnown), (CsvRow{"Unit", "Name"}));
        CsvRecord row;
        ASSERT_TRUE(csv.nextRow(row));
        EXPECT_EQ(row.line, 3);
        EXPECT_EQ(std::string(row.fields[1]), "Tiger");
        EXPECT_NE(errorOf([&] { (void)csv.nextRow(row); }).find("ps.csv, line 4: 1 field"),
                  std::string::npos);
        EXPECT_TRUE(csv.dialect().starts_with(
            "\"ps.csv\": its first line, Windows PowerShell's \"#TYPE System.Management."))
            << csv.dialect();
        EXPECT_TRUE(csv.dialect().ends_with(", was skipped")) << csv.dialect();
    }
}

// The scan finds the stop bytes 64 at a time: on texts of every length up to a few blocks, made
// of stop bytes and others at random, it must give each stop byte in turn and nothing after.
TEST(Csv, StopScanFindsEveryStopByteInTurn) {
    std::mt19937 random(7); // the same texts on every run
    constexpr std::string_view kBytes = "ab0,;\t\"\r\n\xC3";
    for (std::size_t length = 0; length < 300; ++length) {
        for (const char separator : kCsvSeparators) {
            std::string text(length, ' ');
            for (char& c : text)
                c = kBytes[random() % kBytes.size()];
            CsvStopScan scan(text, separator);
            for (std::size_t at = 0; at < text.size(); ++at) {
                const char c = text[at];
                if (c == separator || c == '"' || c == '\r' || c == '\n') {
                    ASSERT_EQ(scan.next(), text.data() + at) << length << " " << at;
                }
            }
            EXPECT_EQ(scan.next(), nullptr) << length;
        }
    }
}

TEST(Csv, WritesWhatItReadsWithEachSeparator) {
    const CsvRow fields{
        "plain", "with, comma", "with; semicolon", "with \"quote\"", "two\nlines", "tab\there", ""};
    for (char separator : kCsvSeparators) {
        std::string out;
        appendCsvRow(out, {"Unit", "Name", "c", "d", "e", "f", "g"}, separator);
        appendCsvRow(out, fields, separator);
        CsvInput csv(out, "t.csv");
        (void)csv.readHeader(kKnown);
        EXPECT_EQ(csv.separator(), separator);
        EXPECT_EQ(rowsOf(csv), std::vector<CsvRow>{fields});
    }
}

} // namespace
} // namespace kavrell::data
