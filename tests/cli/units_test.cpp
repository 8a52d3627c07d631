// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "gamedata/unit_table.h"
#include "import_from.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kavrell::data {
namespace {

using test::equipmentFile;
using test::namedUnits;
using test::unitRecord;

// "0,0,...": n zero cells, each followed by a comma.
std::string zeros(int n) {
    std::string text;
    for (int k = 0; k < n; ++k)
        text += "0,";
    return text;
}

// Three units: names with bytes above 127, a class code without text, a cost, hidden bytes.
Bytes smallFixture() {
    Bytes reserve = unitRecord(
        "Reserve", {{field::kClassCode, 14}, {field::kHidden39, 10}, {field::kHidden40, 6}});
    Bytes koenig = unitRecord("K\xF6nig", {{field::kClassCode, 1},
                                           {field::kSoftAttack, 7},
                                           {field::kCost, 25},
                                           {field::kLastYear, 45},
                                           {field::kHidden39, 99}});
    Bytes euro = unitRecord("\x80, said", {{field::kClassCode, 200}});
    return equipmentFile(3, {reserve, koenig, euro});
}

TEST(Units, ExportIsTheGoldenCsv) {
    const std::string header =
        "Unit,Name,Class Code,Class Text,Soft Attack,Hard Attack,Air Attack,Naval Attack,"
        "Ground DEF,Air DEF,Close DEF,Target Type,Bombers' Special (first),"
        "Bombers' Special (second),Initiative,Range,Spotting,Land/Air,Move,Movement,Max Fuel,"
        "Max ammo,Cost,Image,Animation,First Month,First Year,Last Year,Transport,Byte 39,"
        "Byte 40,Byte 43,Byte 45\r\n";
    const std::string expected = header + "0,Reserve,14,," + zeros(25) + "10,6,0,0\r\n" +
                                 "1,K\xC3\xB6nig,1,Tank,7," + zeros(17) +
                                 "300,0,0,0,0,45,0,99,0,0,0\r\n" +
                                 "2,\"\xE2\x82\xAC, said\",200,," + zeros(25) + "0,0,0,0\r\n";
    EXPECT_EQ(unitsAsCsv(readUnitRecords(smallFixture(), "units")), expected);
}

TEST(Units, ExportThenImportChangesNoByte) {
    const Bytes file = smallFixture();
    const std::string exported = unitsAsCsv(readUnitRecords(file, "units"));
    EXPECT_EQ(importUnitsFrom(exported, file), file);
    CsvInput csv(exported, "mod.csv");
    EXPECT_EQ(importUnits(csv, file, "units"), std::nullopt) << "no change, so no copy";
}

TEST(Units, ImportWritesOnlyTheGivenCellsWithTheEditorsRules) {
    const Bytes file = smallFixture();
    const Bytes changed = importUnitsFrom("Unit,Soft Attack,Cost,Name\n1, 12.5 ,100,Tiger\n", file);
    Bytes expected = file;
    const auto at = [](int unit, int offset) {
        return static_cast<std::size_t>(recordOffset(unit) + offset);
    };
    expected[at(1, field::kSoftAttack)] = 12; // the number rule rounds half to even
    expected[at(1, field::kCost)] = 8;        // stored as the integer part of 100 / 12
    for (int r = 0; r < kNameLength; ++r)
        expected[at(1, field::kName + r)] = r < 5 ? static_cast<std::uint8_t>("Tiger"[r]) : 0;
    EXPECT_EQ(changed, expected);
}

// An export's rows are read in one pass and any other row field by field: both ways must agree
// on every form a line or a cell may take, and count the lines alike.
TEST(Units, EveryFormOfARowImportsAlike) {
    const Bytes file = smallFixture();
    const std::string header = "Unit,Name,Soft Attack,Cost,Class Code\n";
    const Bytes expected =
        importUnitsFrom(header + "\"1\",\"Tiger\",\"12\",\"3071\",\"5\"\n", file);
    ASSERT_NE(expected, file);
    for (const std::string rows : {
             "1,Tiger,12,3071,5\n",
             "1,Tiger,12,3071,5\r\n",
             "1,Tiger,12,3071,5\r",
             "1,Tiger,12,3071,5",
             "1,Tiger,12,3071,5,,\n",
             "\n1,Tiger,12,3071,5\n,,,,\n",
             "00001,Tiger,0012,3060,5.0\n",
             "1.0,Tiger, 12 ,3071.9,5\n",
             "1,\"Tiger\",12,3071,5\n",
         })
        EXPECT_EQ(importUnitsFrom(header + rows, file), expected) << rows;

    const std::string message = errorOf([&] {
        (void)importUnitsFrom(header + "0,A,abc,0,0\n"
                                       "1,\"B\nC\",1,0,0\n"
                                       "2,D,256,0,0\n"
                                       "000003,E,1,3072,0\r\n",
                              file);
    });
    for (const char* problem : {"line 2, column \"Soft Attack\": \"abc\"",
                                "line 3, column \"Name\": \"B\\nC\" holds a control character",
                                "line 5, column \"Soft Attack\": \"256\" in Soft Attack is out",
                                "line 6, column \"Cost\": \"3072\" in Cost is out"})
        EXPECT_NE(message.find(problem), std::string::npos) << message;
}

// A row read in one pass finds its cells from masks of 64 bytes of text at a time: every cell
// form must give what the CSV reader and the number rule give wherever it falls against those
// blocks and the text's end, its row's Unit cell plain or quoted (which leaves the row to the
// CSV reader). The rows' names are of every length in turn, so that each form lies across a
// block's edge somewhere, and the last row ends the text with each line break or none; a
// byte-order mark before the header changes nothing.
TEST(Units, EveryCellFormGivesTheSameBytesWhereverItLies) {
    const int units = 40;
    const Bytes file = equipmentFile(units, std::vector<Bytes>(units, unitRecord("U")));
    // Soft Attack's text and the byte it gives; the Cost takes the texts in reverse order.
    const std::vector<std::pair<std::string, int>> good = {
        {"0", 0},       {"9", 9},     {"12", 12}, {"255", 255}, {"0255", 255},
        {"00255", 255}, {"12.5", 12}, {" 7", 7},  {"7 ", 7},    {"12.9", 13}};
    const std::vector<std::string> bad = {"256", "", "-1", "x", "99999", "0x1", "1e2", "3072"};
    constexpr std::size_t kQuotedName = 3;
    const auto csv = [](const std::vector<std::string>& cells, std::size_t shift,
                        std::string_view ending, bool quotedUnit) {
        std::string text = "Unit,Name,Soft Attack,Cost\r\n";
        for (std::size_t at = 0; at < cells.size(); ++at) {
            const std::string unit = std::to_string(at);
            // One name in quotes, holding the separator and a quote, which leaves its row to
            // the CSV reader; the rows after it are read in one pass again.
            const std::string name = at == kQuotedName
                                         ? "\"n,\"\"n\""
                                         : std::string(1 + (at + shift) % kNameLength, 'n');
            text += (quotedUnit ? "\"" + unit + "\"" : unit) + "," + name + "," + cells[at] + "," +
                    cells[cells.size() - 1 - at];
            text += at + 1 < cells.size() ? std::string_view("\r\n") : ending;
        }
        return text;
    };
    std::vector<std::string> goodCells;
    for (const auto& [text, byte] : good)
        goodCells.push_back(text);
    std::vector<std::string> allCells = goodCells;
    allCells.insert(allCells.end(), bad.begin(), bad.end());
    for (std::size_t shift = 0; shift < kNameLength; ++shift) {
        for (const std::string_view ending : {"\r\n", "\n", "\r", ""}) {
            const Bytes plain = importUnitsFrom(csv(goodCells, shift, ending, false), file);
            EXPECT_EQ(plain, importUnitsFrom(csv(goodCells, shift, ending, true), file));
            EXPECT_EQ(plain,
                      importUnitsFrom("\xEF\xBB\xBF" + csv(goodCells, shift, ending, false), file))
                << "after UTF-8's byte-order mark";
            EXPECT_EQ(decodeName(readUnitRecords(plain, "units").record(kQuotedName)), "n,\"n");
            for (std::size_t at = 0; at < good.size(); ++at) {
                const auto record = static_cast<std::size_t>(recordOffset(static_cast<int>(at)));
                EXPECT_EQ(plain[record + field::kSoftAttack], good[at].second) << good[at].first;
                EXPECT_EQ(plain[record + field::kCost], good[good.size() - 1 - at].second / 12)
                    << good[good.size() - 1 - at].first;
            }
            const std::string refused =
                errorOf([&] { (void)importUnitsFrom(csv(allCells, shift, ending, false), file); });
            EXPECT_NE(refused.find("problems"), std::string::npos) << refused;
            EXPECT_EQ(refused, errorOf([&] {
                          (void)importUnitsFrom(csv(allCells, shift, ending, true), file);
                      }));
        }
    }
}

TEST(Units, ARowAfterTheLastUnitAppendsItAndRaisesTheCount) {
    const Bytes file = smallFixture();
    const Bytes changed = importUnitsFrom("Unit,Name,Air Attack\n3,New,9\n", file);
    ASSERT_EQ(changed.size(), static_cast<std::size_t>(recordOffset(4)));
    EXPECT_EQ(changed[0], 4);
    const UnitRecords units = readUnitRecords(changed, "units");
    EXPECT_EQ(decodeName(units.record(3)), "New");
    EXPECT_EQ(units.record(3)[field::kAirAttack], 9);
    EXPECT_EQ(units.record(3)[field::kHidden40], 6) << "a new unit holds what Create leaves";
    EXPECT_NE(errorOf([&] { (void)importUnitsFrom("Unit\n5\n", file); }).find("would leave a gap"),
              std::string::npos);
}

TEST(Units, EveryBadCellIsNamedAndNothingIsImported) {
    const Bytes file = smallFixture();
    const std::string message = errorOf([&] {
        (void)importUnitsFrom("Unit,Soft Attack,Cost,Name\n"
                              "0,1,12,A\n"
                              "1,abc,12,B\n"
                              "2,3,3072,C\n"
                              "1,4,12,D\n"
                              "0,5,12,Name longer than twenty\n",
                              file);
    });
    // A cell fails with the editor's message for its box, which names the field too.
    for (const char* expected :
         {"line 3, column \"Soft Attack\": \"abc\" in Soft Attack is not a number",
          "line 4, column \"Cost\": \"3072\" in Cost is out of the range 0 to 3071",
          "line 5, column \"Unit\": unit 1 is given twice",
          "line 6, column \"Unit\": unit 0 is given twice"})
        EXPECT_NE(message.find(expected), std::string::npos) << message;
}

// Problems are listed in line order, whatever order the import finds them in: a gap after the
// last unit is found only after every row was read.
TEST(Units, ProblemsAreListedInLineOrder) {
    const std::string message = errorOf(
        [&] { (void)importUnitsFrom("Unit,Soft Attack\n5,1\n1,abc\n2,x\n", smallFixture()); });
    const std::size_t gap = message.find("line 2, column \"Unit\": unit 5 would leave a gap");
    const std::size_t abc = message.find("line 3, column \"Soft Attack\"");
    const std::size_t x = message.find("line 4, column \"Soft Attack\"");
    ASSERT_NE(gap, std::string::npos) << message;
    EXPECT_LT(gap, abc) << message;
    EXPECT_LT(abc, x) << message;
    EXPECT_NE(x, std::string::npos) << message;
}

// A spreadsheet would run a name that begins with =, +, -, @, a tab or a CR as a formula: the
// export writes an apostrophe before it, the import reads that apostrophe as no part of the
// name, so that the round trip changes no byte. Numbers stay as they are.
TEST(Units, ANameThatASpreadsheetWouldRunIsExportedAsTextAndComesBack) {
    const struct {
        const char* name;
        const char* cell; // in the export's row, after "<unit>,"
    } cases[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0,"},
        {"+SUM(1+1)*cmd|x", "'+SUM(1+1)*cmd|x,"},
        {"-3 Brigade", "'-3 Brigade,"},
        {"@SUM(A1)", "'@SUM(A1),"},
        {"\tTab", "'\tTab,"},
        {"\rReturn", "\"'\rReturn\","},
        {"'=already", "''=already,"},
        {"'plain", "'plain,"},
        {"Tiger=1", "Tiger=1,"},
    };
    std::vector<Bytes> records;
    for (const auto& each : cases)
        records.push_back(unitRecord(each.name, {{field::kClassCode, 1}}));
    const Bytes file = equipmentFile(static_cast<int>(records.size()), records);
    for (const CsvStyle& style : {CsvStyle{}, CsvStyle{';', true}}) {
        const std::string exported = unitsAsCsv(readUnitRecords(file, "units"), style);
        for (std::size_t unit = 0; unit < std::size(cases); ++unit) {
            std::string cell = cases[unit].cell;
            std::replace(cell.begin(), cell.end(), ',', style.separator);
            EXPECT_NE(exported.find("\n" + std::to_string(unit) + style.separator + cell + "1" +
                                    style.separator + "Tank"),
                      std::string::npos)
                << cases[unit].name << "\n"
                << exported;
        }
        CsvInput csv(exported, "mod.csv");
        EXPECT_EQ(importUnits(csv, file, "units"), std::nullopt) << "no byte changes";
    }
    const Bytes typed = importUnitsFrom("Unit,Name\n0,'=1+1\n1,'x\n", file);
    EXPECT_EQ(decodeName(readUnitRecords(typed, "units").record(0)), "=1+1");
    EXPECT_EQ(decodeName(readUnitRecords(typed, "units").record(1)), "'x");
}

TEST(Units, ColumnsMustBeKnownAndTheUnitGiven) {
    const Bytes file = smallFixture();
    const std::pair<const char*, const char*> cases[] = {
        {"Unit,Speed\n1,2\n", "unknown column \"Speed\""},
        {"Name\nX\n", "the column \"Unit\" is missing"},
        {"Unit,Name,Name\n1,a,b\n", "column \"Name\" given twice"},
        {"Unit,Name\n1,\xE4\xB8\xAD\n", "a character the game's names cannot hold"},
        {"Unit,Class Code\n1,256\n", "out of the range 0 to 255"},
    };
    // Captured by an initialiser: clang 14 lets no lambda capture a structured binding.
    for (const auto& [text, expected] : cases)
        EXPECT_NE(errorOf([&, &text = text] { (void)importUnitsFrom(text, file); }).find(expected),
                  std::string::npos)
            << text;
}

// What the game would not read as written is refused: the name rule turns byte 1 and the byte
// after it into 0, which cuts the name; a unit number with a fraction once edited the next unit.
TEST(Units, RefusesWhatTheGameWouldNotReadAsWritten) {
    const Bytes file = smallFixture();
    const std::pair<std::string, const char*> cases[] = {
        {"Unit,Name\n1,Ti\x01ger\n", "\"Ti\\x01ger\" holds a control character"},
        {"Unit,Name\n1,\"Two\nlines\"\n", "\"Two\\nlines\" holds a control character"},
        {"Unit,Name\n1,C1 \xC2\x81\n", "\"C1 \\u0081\" holds a control character"},
        {"Unit,Soft Attack\n7.5,1\n", "\"7.5\" is not a unit number from 0 to 32766"},
        {"Unit,Class Code,Class Text\n1,5,Tank\n",
         "\"Tank\" is not the class text of class code 5 (\"A-aircraft\")"},
        {"Unit,Class Text\n0,Tank\n", "class code 14, which has none"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string error = errorOf([&, &text = text] { (void)importUnitsFrom(text, file); });
        EXPECT_NE(error.find(expected), std::string::npos) << text << "\n" << error;
    }
    // A name the file already holds is written by no import, whatever it holds; a Class Text that
    // is the code's, or empty, is no contradiction; a whole unit number may have a point.
    Bytes odd = file;
    odd[static_cast<std::size_t>(recordOffset(0) + 2)] = 0x0A;
    const std::string exported = unitsAsCsv(readUnitRecords(odd, "units"));
    EXPECT_EQ(importUnitsFrom(exported, odd), odd);
    EXPECT_EQ(importUnitsFrom("Unit,Class Code,Class Text\n1,5,A-aircraft\n2,3,\n",
                              file)[static_cast<std::size_t>(recordOffset(1) + field::kClassCode)],
              5);
    EXPECT_EQ(importUnitsFrom("Unit,Move\n1.0,4\n",
                              file)[static_cast<std::size_t>(recordOffset(1) + field::kMove)],
              4);
}

// A file shorter than its count says is damaged: an import once padded a 1-byte file with zero
// records and reported 151 bytes changed.
TEST(Units, RefusesAnEquipmentFileShorterThanItsCount) {
    Bytes file = smallFixture();
    file.resize(file.size() - 1);
    const std::string error = errorOf([&] { (void)importUnitsFrom("Unit,Move\n1,4\n", file); });
    EXPECT_NE(error.find("units is damaged: its count says 3 units, which need 152 bytes, but it "
                         "has 151; nothing was imported."),
              std::string::npos)
        << error;
    EXPECT_NE(
        errorOf([&] { (void)importUnitsFrom("Unit,Move\n0,4\n", Bytes{3}); }).find("is damaged"),
        std::string::npos);
}

// A report stays readable: a huge cell is cut with its length said, control characters and NUL
// are written out, and after a hundred problems the rest are counted.
TEST(Units, TheReportOfManyOrHugeBadCellsStaysShort) {
    const Bytes file = smallFixture();
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string hugeError =
        errorOf([&] { (void)importUnitsFrom("Unit,Move\n1," + huge + "\n", file); });
    EXPECT_LT(hugeError.size(), 400u);
    EXPECT_NE(hugeError.find("\"" + std::string(40, 'x') +
                             "...\" (10485760 characters) in Move is not a number"),
              std::string::npos)
        << hugeError;
    const std::string nul = errorOf(
        [&] { (void)importUnitsFrom("Unit,Move\n1,4" + std::string(1, '\0') + "x\x7F\n", file); });
    EXPECT_NE(nul.find("\"4\\0x\\x7F\" in Move is not a number"), std::string::npos) << nul;

    std::string many = "Unit,Move\n";
    for (int row = 0; row < 250; ++row)
        many += "1,x\n";
    const std::string error = errorOf([&] { (void)importUnitsFrom(many, file); });
    EXPECT_NE(error.find("the CSV has 250 problems"), std::string::npos);
    EXPECT_NE(error.find("line 101,"), std::string::npos);
    EXPECT_EQ(error.find("line 102,"), std::string::npos);
    EXPECT_NE(error.find("and 150 more problems"), std::string::npos) << error.substr(0, 200);
}

// A cost text reaches its byte by three roads: an import's plain cell, read as the row is
// scanned; any other cell and the editor's Cost box, by storedByte's digits; a text that is
// not plain digits, by the number rule. Every cost from 0 to 3071 gives the byte cost / 12 on
// each, and 3072 is refused on each.
TEST(Units, EveryCostGivesTheSameByteOnEveryPath) {
    const RecordField& cost =
        *std::ranges::find(recordFields(), field::kCost, &RecordField::offset);
    const int units = kMaxCost + 2;
    const Bytes file = equipmentFile(units, std::vector<Bytes>(units, unitRecord("U")));
    std::string plain = "Unit,Cost\n";
    std::string quoted = "Unit,Cost\n";
    for (int value = 0; value <= kMaxCost; ++value) {
        plain += std::to_string(value) + "," + std::to_string(value) + "\n";
        quoted += std::to_string(value) + ",\"" + std::to_string(value) + "\"\n";
    }
    const Bytes fromPlainCells = importUnitsFrom(plain, file);
    const Bytes fromQuotedCells = importUnitsFrom(quoted, file);
    for (int value = 0; value <= kMaxCost; ++value) {
        const auto expected = static_cast<std::uint8_t>(value / kCostUnit);
        const std::string text = std::to_string(value);
        const auto at = static_cast<std::size_t>(recordOffset(value) + field::kCost);
        EXPECT_EQ(fromPlainCells[at], expected) << value;
        EXPECT_EQ(fromQuotedCells[at], expected) << value;
        EXPECT_EQ(storedByte(cost, text), expected) << value;
        EXPECT_EQ(storedByte(cost, text + ".0"), expected) << value;
        EXPECT_EQ(storedWholeCost(static_cast<unsigned>(value)), expected) << value;
        EXPECT_EQ(storedCost(value), expected) << value;
    }
    const std::string refused = "\"3072\" in Cost is out of the range 0 to 3071";
    EXPECT_NE(errorOf([&] { (void)importUnitsFrom("Unit,Cost\n0,3072\n", file); }).find(refused),
              std::string::npos);
    EXPECT_NE(
        errorOf([&] { (void)importUnitsFrom("Unit,Cost\n0,\"3072\"\n", file); }).find(refused),
        std::string::npos);
    EXPECT_EQ(errorOf([&] { (void)storedByte(cost, "3072"); }), refused);
    EXPECT_EQ(errorOf([&] { (void)storedByte(cost, "3072.0"); }),
              "\"3072.0\" in Cost is out of the range 0 to 3071");
    EXPECT_EQ(storedWholeCost(3072), std::nullopt);
    EXPECT_EQ(storedCost(3072), std::nullopt);
}

// A large CSV's rows are read on both processor cores, the second half from the first line break
// past the middle of the rows, and taken only where the reading of the first half ends exactly
// there. Whatever lies at that line break and after it, an import must give the bytes or the
// message that a reading on one core gives: that of the same rows with every Unit cell quoted,
// which leaves each row to the CSV reader, so that no row is read ahead.
class LargeCsv : public ::testing::Test {
  protected:
    static constexpr std::size_t kUnitColumn = 0;
    static constexpr std::size_t kNameColumn = 1;
    static constexpr std::size_t kSoftAttackColumn = 4;

    // What an import gives: the file's bytes, or the message.
    struct Outcome {
        Bytes bytes;
        std::string error;
        bool operator==(const Outcome&) const = default;
    };

    LargeCsv() : file_(namedUnits(kUnits)) {
        const std::string text = unitsAsCsv(readUnitRecords(file_, "units"));
        std::size_t at = text.find('\n') + 1;
        header_ = text.substr(0, at);
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at) + 1;
            rows_.push_back(text.substr(at, end - at));
            at = end;
        }
    }

    // The cell of a row of the export, which holds no quote, replaced by `text`.
    static void setCell(std::string& row, std::size_t column, std::string_view text) {
        std::size_t start = 0;
        for (std::size_t at = 0; at < column; ++at)
            start = row.find(',', start) + 1;
        const std::size_t end = row.find_first_of(",\r", start);
        row.replace(start, end - start, text);
    }
    static std::string cellOf(const std::string& row, std::size_t column) {
        std::size_t start = 0;
        for (std::size_t at = 0; at < column; ++at)
            start = row.find(',', start) + 1;
        return row.substr(start, row.find_first_of(",\r", start) - start);
    }
    // The first row read ahead, for rows of one line each.
    static std::size_t firstRowAhead(const std::vector<std::string>& rows) {
        std::size_t total = 0;
        for (const std::string& row : rows)
            total += row.size();
        std::size_t end = 0;
        for (std::size_t at = 0; at < rows.size(); ++at) {
            end += rows[at].size();
            if (end - 1 >= total / 2)
                return at + 1;
        }
        return rows.size();
    }
    static std::size_t sizeOf(const std::vector<std::string>& rows) {
        std::size_t total = 0;
        for (const std::string& row : rows)
            total += row.size();
        return total;
    }
    // A row's line in the CSV, the header being line 1, for rows of one line each.
    static int lineOf(std::size_t row) { return static_cast<int>(row) + 2; }

    Outcome outcomeOf(const std::vector<std::string>& rows, bool quotedUnits) const {
        std::string text = header_;
        for (std::string row : rows) {
            if (quotedUnits && row.find(',') != std::string::npos) // not a blank line
                row.insert(row.find(','), "\"").insert(0, "\"");
            text += row;
        }
        Outcome outcome;
        outcome.error = errorOf([&] { outcome.bytes = importUnitsFrom(text, file_); });
        return outcome;
    }
    // The outcome of the rows, after checking it against a reading on one core.
    Outcome checkedOutcome(const std::vector<std::string>& rows, std::string_view what) const {
        const Outcome outcome = outcomeOf(rows, false);
        EXPECT_TRUE(outcome == outcomeOf(rows, true)) << what << ": " << outcome.error;
        return outcome;
    }

    static constexpr int kUnits = 2000;
    Bytes file_;
    std::string header_;
    std::vector<std::string> rows_; // each with its line break
};

TEST_F(LargeCsv, ReadOnTwoCoresImportsAsOnOne) {
    ASSERT_GE(sizeOf(rows_), 2 * kRowsReadAheadFrom);
    const std::size_t ahead = firstRowAhead(rows_);
    ASSERT_GT(ahead, 100u);
    ASSERT_LT(ahead + 100, rows_.size());
    const auto attack = [](std::string& row, std::string_view text) {
        setCell(row, kSoftAttackColumn, text);
    };
    const auto unitOfRow = [this](std::size_t row) { return cellOf(rows_[row], kUnitColumn); };
    // A quoted name across the split, whose lines read like rows of the CSV.
    std::string rowsInName = "\"";
    for (std::size_t row = ahead + 10; row < ahead + 16; ++row)
        rowsInName += rows_[row];
    rowsInName += "\"";
    const auto everyRow = [&](std::vector<std::string>& rows) {
        for (std::string& row : rows)
            attack(row, "9");
    };
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
        std::vector<std::string> problems; // each as the message gives it, in its order
    } cases[] = {
        {"every row changed", everyRow, {}},
        {"bad cells in both halves",
         [&](std::vector<std::string>& rows) {
             attack(rows[10], "abc");
             attack(rows[ahead + 5], "300");
             attack(rows.back(), "x");
         },
         {"line " + std::to_string(lineOf(10)) + ", column \"Soft Attack\": \"abc\"",
          "line " + std::to_string(lineOf(ahead + 5)) + ", column \"Soft Attack\": \"300\"",
          "line " + std::to_string(lineOf(rows_.size() - 1)) + ", column \"Soft Attack\": \"x\""}},
        {"a bad cell in the first row read ahead",
         [&](std::vector<std::string>& rows) { attack(rows[ahead], "abc"); },
         {"line " + std::to_string(lineOf(ahead)) + ", column \"Soft Attack\": \"abc\""}},
        {"a unit of the first half given again in the second",
         [&](std::vector<std::string>& rows) {
             attack(rows[ahead + 2], "7");
             setCell(rows[ahead + 3], kUnitColumn, unitOfRow(7));
         },
         {"line " + std::to_string(lineOf(ahead + 3)) + ", column \"Unit\": unit " + unitOfRow(7) +
          " is given twice (first on line " + std::to_string(lineOf(7)) + ")"}},
        {"a unit given twice in the second half",
         [&](std::vector<std::string>& rows) {
             setCell(rows[ahead + 8], kUnitColumn, unitOfRow(ahead + 2));
         },
         {"line " + std::to_string(lineOf(ahead + 8)) + ", column \"Unit\": unit " +
          unitOfRow(ahead + 2) + " is given twice (first on line " +
          std::to_string(lineOf(ahead + 2)) + ")"}},
        {"rows the second half reads field by field, changed before and after",
         [&](std::vector<std::string>& rows) {
             attack(rows[ahead - 3], "1");
             setCell(rows[ahead + 4], kNameColumn, "\"Quoted, with a comma\"");
             attack(rows[ahead + 6], "\"9\"");
             rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(ahead) + 20, "\r\n");
             attack(rows[ahead + 30], "2");
         },
         {}},
        {"a quoted name with line breaks across the split",
         [&](std::vector<std::string>& rows) {
             setCell(rows[ahead - 1], kNameColumn, rowsInName);
             attack(rows[ahead + 40], "abc");
         },
         {"line " + std::to_string(lineOf(ahead - 1)) + ", column \"Name\": \"",
          "line " + std::to_string(lineOf(ahead + 40) + 6) + ", column \"Soft Attack\": \"abc\""}},
    };
    for (const auto& one : cases) {
        std::vector<std::string> rows = rows_;
        one.change(rows);
        const Outcome outcome = checkedOutcome(rows, one.what);
        if (one.problems.empty()) {
            EXPECT_EQ(outcome.error, "no error") << one.what;
            continue;
        }
        std::size_t from = 0;
        for (const std::string& problem : one.problems) {
            const std::size_t at = outcome.error.find(problem, from);
            EXPECT_NE(at, std::string::npos) << one.what << ": " << problem << "\n"
                                             << outcome.error;
            from = at == std::string::npos ? from : at;
        }
    }
    // Every row changed, in the first half and in the second.
    std::vector<std::string> rows = rows_;
    everyRow(rows);
    const Outcome changed = outcomeOf(rows, false);
    Bytes expected = file_;
    for (int unit = 0; unit < kUnits; ++unit)
        expected[static_cast<std::size_t>(recordOffset(unit) + field::kSoftAttack)] = 9;
    EXPECT_TRUE(changed.bytes == expected) << changed.error;
}

// Rows just too short for a second core and just long enough, a row changed in each half and a
// bad cell in the last row.
TEST_F(LargeCsv, RowsAroundTheSizeForASecondCoreImportAlike) {
    for (const std::size_t size :
         {kRowsReadAheadFrom - 1, kRowsReadAheadFrom, kRowsReadAheadFrom + 1}) {
        std::vector<std::string> rows;
        std::size_t total = 0;
        for (const std::string& row : rows_) {
            if (total + row.size() + 10 > size)
                break;
            rows.push_back(row);
            total += row.size();
        }
        // The first row's Soft Attack with leading zeros makes up the size.
        setCell(rows.front(), kSoftAttackColumn, std::string(size - total, '0') + "5");
        setCell(rows[rows.size() * 3 / 4], kSoftAttackColumn, "6");
        setCell(rows.back(), kSoftAttackColumn, "x");
        ASSERT_EQ(sizeOf(rows), size);
        const Outcome outcome = checkedOutcome(rows, std::to_string(size) + " bytes of rows");
        EXPECT_NE(outcome.error.find("line " + std::to_string(lineOf(rows.size() - 1)) +
                                     ", column \"Soft Attack\": \"x\""),
                  std::string::npos)
            << outcome.error;
        setCell(rows.back(), kSoftAttackColumn, "7");
        const Outcome imported = checkedOutcome(rows, std::to_string(size) + " bytes, imported");
        const auto attackOf = [&](std::size_t unit) {
            return imported.bytes[static_cast<std::size_t>(recordOffset(static_cast<int>(unit)) +
                                                           field::kSoftAttack)];
        };
        EXPECT_EQ(imported.error, "no error");
        EXPECT_EQ(attackOf(0), 5);
        EXPECT_EQ(attackOf(rows.size() * 3 / 4), 6);
        EXPECT_EQ(attackOf(rows.size() - 1), 7);
    }
}

} // namespace
} // namespace kavrell::data
