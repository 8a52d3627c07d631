// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "gamedata/purchase_lists.h"
#include "import_from.h"
#include "program_test.h"

#include <algorithm>
#include <map>
#include <random>

namespace kavrell::test {
namespace {

using data::errorOf;
using data::importListsFrom;

// Adds nothing to ProgramTest; the tests use its folder, files, window and reporter, or only the
// import and export helpers on bytes in memory.
class ListsTest : public ProgramTest {};

// The same edits, once by clicks in the full editor and once as a CSV: emptying a few lists of
// their units (zero slots stay, as the editor does not show them) and adding others from the
// budget that the removals freed. The two executables are the same byte for byte.
TEST_F(ListsTest, ImportGivesTheSameExecutableAsTheFullEditor) {
    // The equipment file has 60 units; added units are drawn from 1 to 59, and the import checks
    // each number against the 60.
    constexpr int kUnits = 60;
    std::mt19937 random(20261213);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        folder.empty();
        writeFile("units.eqp", namedUnits(kUnits));
        // Kept in memory because saving overwrites game.exe; the import at the end starts from
        // these bytes.
        const Bytes original = gameWithSlots(randomTable(random));
        writeFile("game.exe", original);
        // The zero slots of each list: the editor neither shows nor removes them.
        std::vector<int> zeros;
        // zeros[k - 1] counts the zero slots of list k. Each edited list's CSV row starts with
        // that many 0 units, so the import keeps those slots as the editor does.
        for (const auto& list : readTableLists(original).lists)
            zeros.push_back(static_cast<int>(std::count(list.begin(), list.end(), Slot{})));
        click(controls::fullEditorButton);
        click(controls::readFilesButton);

        // One row per list, in ascending order: the import refuses a list given twice.
        std::map<int, std::string> edited; // a list edited twice keeps what the editor left last
        // Units removed and not yet replaced: adding no more than this keeps the lists within the
        // slots they held.
        int budget = 0;
        for (int edit = 0; edit < 6; ++edit) {
            const int list = 1 + static_cast<int>(random() % kListCount);
            program.dispatcher.clickOption(controls::Uopc, typeOfList(list));
            program.dispatcher.clickOption(controls::Upan, countryOfList(list));
            std::string units;
            for (int zero = 0; zero < zeros[list - 1]; ++zero)
                units += "0 ";
            // Clicking the first listed unit removes it until none is left; each removal frees one
            // unit of budget.
            while (window().itemCount({"UNITkavr"}) > 0) {
                clickItem("UNITkavr", 0);
                ++budget;
            }
            // From 0 to the whole budget are added, each spending one: a budget of 3 allows 0 to
            // 3.
            for (int added = static_cast<int>(random() % (budget + 1)); added > 0;
                 --added, --budget) {
                const int unit = 1 + static_cast<int>(random() % (kUnits - 1));
                clickItem("UNITlist", unit - 1);
                units += std::to_string(unit) + " ";
            }
            edited[list] = units;
        }
        click(controls::saveChangesButton);
        ASSERT_FALSE(failed());
        // notices[0] is read only when the assertion fails, that is, when a notice exists.
        ASSERT_TRUE(reporter.notices.empty()) << reporter.notices[0];
        std::string csv = "List,Units\n";
        for (const auto& [list, units] : edited)
            csv += std::to_string(list) + "," + units + "\n";
        EXPECT_EQ(importListsFrom(csv, original, kUnits), readFile("game.exe"));
    }
}

TEST_F(ListsTest, ExportThenImportChangesNoByteAndAnEmptyListStaysVisible) {
    const Bytes game = gameWithLists({{12, 0, 40}, {}, {7}});
    std::vector<std::vector<int>> lists{{12, 0, 40}, {}, {7}};
    lists.resize(kListCount);
    const Bytes full = gameWithLists(lists);
    const std::string exported = data::listsAsCsv(readTableLists(full), nullptr);
    // List 2 is empty, yet its row is written with an empty Units cell; rows end in CR LF.
    EXPECT_NE(exported.find("1,Norway,Infantry,12 0 40\r\n2,Norway,Tank,\r\n"), std::string::npos);
    // With no unit count, no number is checked against an equipment file; the export must import
    // back to the same bytes.
    EXPECT_EQ(importListsFrom(exported, full, std::nullopt), full);
}

// The names of a list, when the first begins as a formula does, are written as text, with an
// apostrophe before them; the import reads the lists' units alike.
TEST_F(ListsTest, NamesThatASpreadsheetWouldRunAreExportedAsText) {
    std::vector<std::vector<int>> lists{{1, 2}, {2}};
    lists.resize(kListCount);
    const Bytes full = gameWithLists(lists);
    // Unit 0 has no name, unit 1's name begins with @, and unit 2 is Tank; list 1 holds units 1
    // and 2, list 2 holds unit 2.
    const Bytes units =
        equipmentFile(3, {unitRecord(""), unitRecord("@SUM(A1)"), unitRecord("Tank")});
    const data::UnitNames names = data::unitNames(units, "units");
    for (const data::CsvStyle& style : {data::CsvStyle{}, data::CsvStyle{';', true}}) {
        const std::string exported = data::listsAsCsv(readTableLists(full), &names, style);
        // List 1's names are joined by "; ", so with semicolons as the separator the cell is also
        // quoted.
        const std::string namesCell =
            style.separator == ';' ? "\"'@SUM(A1); Tank\"" : "'@SUM(A1); Tank";
        const auto row = [&](std::initializer_list<std::string_view> cells) {
            std::string joined;
            for (std::string_view cell : cells)
                joined.append(joined.empty() ? "" : std::string(1, style.separator)).append(cell);
            return joined + "\r\n";
        };
        // The leading newline ties the row to the start of a line, so a row such as list 11's
        // cannot match.
        EXPECT_NE(exported.find("\n" + row({"1", "Norway", "Infantry", "1 2", namesCell})),
                  std::string::npos)
            << exported;
        // The end of list 2's row: its one name, Tank, begins like no formula and is written bare.
        EXPECT_NE(exported.find(row({"Tank", "2", "Tank"})), std::string::npos) << exported;
        EXPECT_EQ(importListsFrom(exported, full, 3), full);
    }
}

TEST_F(ListsTest, EveryProblemIsReportedAndNothingIsImported) {
    std::vector<std::vector<int>> lists(kListCount);
    const Bytes game = gameWithLists(lists);
    std::string longList;
    for (int k = 0; k < kListWindow; ++k)
        longList += "1 ";
    std::string crowd;
    // Lists 4, 5 and 6 get kMaxListUnits units each; each fits a list, but together they need more
    // than the table's 620 slots.
    for (int k = 0; k < kMaxListUnits; ++k)
        crowd += "2 ";
    const std::string csv = "List,Units,Country\n"
                            "1,5 32768 x,\n"
                            "2," +
                            longList +
                            ",\n"
                            "3,70,\n"
                            "3,4,\n"
                            "169,1,\n"
                            "4," +
                            crowd +
                            ",\n"
                            "5," +
                            crowd +
                            ",\n"
                            "6," +
                            crowd + ",\n";
    const std::string message = errorOf([&] { (void)importListsFrom(csv, game, 60); });
    for (const char* expected :
         {"line 2, column \"Units\": \"32768\" is not a unit number from 0 to 32767",
          "line 2, column \"Units\": \"x\" is not a unit number",
          "line 3, column \"Units\": 200 units, but a list holds at most 199",
          "line 4, column \"Units\": unit 70 is not in the equipment file, which has 60 units",
          "line 5, column \"List\": list 3 is given twice",
          "line 6, column \"List\": \"169\" is not a list number from 1 to 168",
          "the table has 620"})
        EXPECT_NE(message.find(expected), std::string::npos) << expected << "\n" << message;
    EXPECT_NE(errorOf([&] {
                  (void)importListsFrom("List,Speed\n", game, {});
              }).find("unknown column \"Speed\""),
              std::string::npos);
}

// The row "50,France,Infantry,2 14" once went into list 50 (Germany / Tank) without a word.
TEST_F(ListsTest, CountryAndTypeMustAgreeWithTheListOrStandInsteadOfIt) {
    const Bytes game = gameWithLists(fullTableLists());
    const std::pair<const char*, const char*> refused[] = {
        {"List,Country,Type,Units\n50,France,Infantry,2 14\n",
         "line 2, column \"List\": list 50 is Germany / Tank, but its Country and Type say "
         "France / Infantry"},
        {"List,Country,Units\n50,France,2\n", "list 50 is Germany / Tank, but its Country says "
                                              "France"},
        {"List,Type,Units\n50,Recon,2\n", "but its Type says Recon"},
        {"Country,Type,Units\nFrankreich,Tank,2\n",
         "column \"Country\": \"Frankreich\" is not one of Norway, England,"},
        {"Country,Type,Units\nGermany,,2\n", "the row names no list"},
        {"Country,Units\nGermany,2\n", "the column \"List\" is missing"},
    };
    for (const auto& [csv, expected] : refused) {
        // Captured by an initialiser: clang 14 lets no lambda capture a structured binding.
        const std::string error =
            errorOf([&, &csv = csv] { (void)importListsFrom(csv, game, std::nullopt); });
        EXPECT_NE(error.find(expected), std::string::npos) << csv << "\n" << error;
    }
    // List 50 by number; the same list named by country and type in any case, or by all three
    // columns, must give the same bytes.
    const Bytes byNumber = importListsFrom("List,Units\n50,2 14\n", game, std::nullopt);
    EXPECT_EQ(importListsFrom("Country,Type,Units\ngermany,TANK,2 14\n", game, std::nullopt),
              byNumber);
    EXPECT_EQ(
        importListsFrom("List,Country,Type,Units\n50,Germany,Tank,2 14\n", game, std::nullopt),
        byNumber);
    EXPECT_NE(byNumber, game);
}

TEST_F(ListsTest, ListsNotInTheCsvKeepTheirUnitsAndTheTailIsLeftAlone) {
    std::vector<Slot> slots;
    for (int list = 1; list <= kListCount; ++list) {
        slots.push_back(unitSlot(list));
        slots.push_back({7, kTerminatorByte}); // an end that the table writes as 255, 255 again
    }
    slots.push_back(unitSlot(999)); // the tail
    const Bytes game = gameWithSlots(slots);
    const Bytes changed = importListsFrom("List,Units\n2,5\n", game, std::nullopt);
    // Each list takes two slots, counted from 1, so list k lies in slots 2k - 1 and 2k: list 2's
    // new unit is slot 3.
    EXPECT_EQ(tableSlot(changed, 1), unitSlot(1));
    // List 1 is not in the CSV, yet its end is rewritten as T, as are the other ends checked here.
    EXPECT_EQ(tableSlot(changed, 2), T);
    EXPECT_EQ(tableSlot(changed, 3), unitSlot(5));
    EXPECT_EQ(tableSlot(changed, 4), T);
    EXPECT_EQ(tableSlot(changed, 2 * kListCount - 1), unitSlot(kListCount));
    EXPECT_EQ(tableSlot(changed, 2 * kListCount), T);
    // Slot 337 lies past list 168's end, in the tail.
    EXPECT_EQ(tableSlot(changed, 2 * kListCount + 1), unitSlot(999)) << "the tail keeps its bytes";
    for (std::size_t at = 0; at < changed.size(); ++at) {
        if (at < static_cast<std::size_t>(kTableOffset) ||
            at >= static_cast<std::size_t>(kTableEnd)) {
            ASSERT_EQ(changed[at], game[at]) << at;
        }
    }
}

} // namespace
} // namespace kavrell::test
