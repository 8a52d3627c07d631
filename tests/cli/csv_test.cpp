// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csv.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

namespace kavrell::data {
namespace {

TEST(Csv, ReadsQuotedFieldsLineBreaksAndBothLineEnds) {
    const CsvTable table = readCsv("\xEF\xBB\xBF"
                                   "Unit,Name\r\n"
                                   "1,\"Tiger, \"\"the\"\" first\"\n"
                                   "\n"
                                   "2,\"two\r\nlines\"\r\n"
                                   "3,",
                                   "t.csv");
    EXPECT_EQ(table.header, (CsvRow{"Unit", "Name"}));
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0], (CsvRow{"1", "Tiger, \"the\" first"}));
    EXPECT_EQ(table.rows[1], (CsvRow{"2", "two\r\nlines"}));
    EXPECT_EQ(table.rows[2], (CsvRow{"3", ""}));
    EXPECT_EQ(table.lines, (std::vector<int>{2, 4, 6}));
}

TEST(Csv, RejectsWhatIsNotCsvNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"A,B\n1,\"open\n", "line 2"},
        {"A,B\n1,2\n1,2,3\n", "line 3: 3 fields, but the header has 2"},
        {"A,B\n1,x\"y\n", "line 2: a quote inside a field"},
        {"A,B\n1,\"x\"y\n", "line 2: text after the closing quote"},
        {"", "the header line is missing"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            (void)readCsv(text, "t.csv");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Failure& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST(Csv, WritesWhatItReads) {
    std::string out;
    const CsvRow fields{"plain", "with, comma", "with \"quote\"", "two\nlines", ""};
    appendCsvRow(out, {"a", "b", "c", "d", "e"});
    appendCsvRow(out, fields);
    EXPECT_EQ(readCsv(out, "t.csv").rows.at(0), fields);
}

} // namespace
} // namespace kavrell::data
