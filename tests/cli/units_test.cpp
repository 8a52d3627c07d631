// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csv.h"
#include "cli/unit_import.h"
#include "cli/unit_table.h"
#include "error_of.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

namespace kavrell::data {
namespace {

using test::equipmentFile;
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

CsvTable csv(const std::string& text) {
    return readCsv(text, "mod.csv");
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
    EXPECT_EQ(importUnits(csv(exported), "mod.csv", file, "units"), file);
}

TEST(Units, ImportWritesOnlyTheGivenCellsWithTheEditorsRules) {
    const Bytes file = smallFixture();
    const Bytes changed = importUnits(csv("Unit,Soft Attack,Cost,Name\n1, 12.5 ,100,Tiger\n"),
                                      "mod.csv", file, "units");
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

TEST(Units, ARowAfterTheLastUnitAppendsItAndRaisesTheCount) {
    const Bytes file = smallFixture();
    const Bytes changed =
        importUnits(csv("Unit,Name,Air Attack\n3,New,9\n"), "mod.csv", file, "units");
    ASSERT_EQ(changed.size(), static_cast<std::size_t>(recordOffset(4)));
    EXPECT_EQ(changed[0], 4);
    const UnitRecords units = readUnitRecords(changed, "units");
    EXPECT_EQ(decodeName(units.record(3)), "New");
    EXPECT_EQ(units.record(3)[field::kAirAttack], 9);
    EXPECT_EQ(units.record(3)[field::kHidden40], 6) << "a new unit holds what Create leaves";
    EXPECT_NE(errorOf([&] {
                  (void)importUnits(csv("Unit\n5\n"), "mod.csv", file, "units");
              }).find("would leave a gap"),
              std::string::npos);
}

TEST(Units, EveryBadCellIsNamedAndNothingIsImported) {
    const Bytes file = smallFixture();
    const std::string message = errorOf([&] {
        (void)importUnits(csv("Unit,Soft Attack,Cost,Name\n"
                              "0,1,12,A\n"
                              "1,abc,12,B\n"
                              "2,3,3072,C\n"
                              "1,4,12,D\n"
                              "0,5,12,Name longer than twenty\n"),
                          "mod.csv", file, "units");
    });
    // A cell fails with the editor's message for its box, which names the field too.
    for (const char* expected :
         {"line 3, column \"Soft Attack\": \"abc\" in Soft Attack is not a number",
          "line 4, column \"Cost\": \"3072\" in Cost is out of the range 0 to 3071",
          "line 5, column \"Unit\": unit 1 is given twice",
          "line 6, column \"Unit\": unit 0 is given twice"})
        EXPECT_NE(message.find(expected), std::string::npos) << message;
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
    for (const auto& [text, expected] : cases)
        EXPECT_NE(
            errorOf([&] { (void)importUnits(csv(text), "mod.csv", file, "units"); }).find(expected),
            std::string::npos)
            << text;
}

} // namespace
} // namespace kavrell::data
