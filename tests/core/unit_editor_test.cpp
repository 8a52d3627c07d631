// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

#include "formats/equipment_file.h"

namespace kavrell::test {
namespace {

// A record with a distinct byte at each shown offset, to catch a field read from or written
// to the wrong place.
Bytes distinctRecord(const std::string& name) {
    Bytes record = unitRecord(name);
    for (int r = field::kClassCode; r < kRecordSize; ++r)
        record[r] = static_cast<std::uint8_t>(r); // each byte tells its offset
    record[field::kClassCode] = 3;
    record[field::kCost] = 25;
    for (int hidden : {field::kHidden39, field::kHidden40, field::kHidden43, field::kHidden45})
        record[hidden] = 99;
    return record;
}

struct BoxValue {
    ControlId box;
    const char* text;
};

// A record as Save writes it: the four bytes that are never shown hold their constants.
Bytes savedForm(Bytes record) {
    record[field::kHidden39] = 10;
    record[field::kHidden40] = 6;
    record[field::kHidden43] = 0;
    record[field::kHidden45] = 0;
    return record;
}

// What Read shows for distinctRecord, box by box.
const BoxValue kShownDistinct[] = {
    {{"WART", 0}, "300"}, {{"WART", 1}, "38"},  {{"WART", 2}, "37"},      {{"WART", 3}, "36"},
    {{"WART", 4}, "33"},  {{"WART", 5}, "32"},  {{"WART", 6}, "31"},      {{"WART", 7}, "21"},
    {{"WART", 8}, "22"},  {{"WART", 9}, "23"},  {{"WART", 10}, "24"},     {{"WART", 11}, "25"},
    {{"WART", 12}, "26"}, {{"WART", 13}, "27"}, {{"WART", 14}, "A-Tank"}, {{"WART", 15}, "3"},
    {{"WART", 16}, "29"}, {{"WART", 17}, "30"}, {{"WART", 18}, "35"},     {{"TARtyp"}, "28"},
    {{"LA"}, "34"},       {{"IMnr"}, "42"},     {{"AMnr"}, "44"},         {{"FIRSTM"}, "46"},
    {{"FIRSTY"}, "47"},   {{"LASTY"}, "48"},    {{"TRop"}, "49"},
};

class UnitEditorTest : public ProgramTest {
  protected:
    void openWith(const Bytes& file) {
        writeFile("units.eqp", file);
        click("openfile");
    }
    Bytes record(int unit) {
        const Bytes file = readFile("units.eqp");
        return Bytes(file.begin() + recordOffset(unit), file.begin() + recordOffset(unit + 1));
    }
};

TEST_F(UnitEditorTest, OpenFileTakesTheHighestUnitAndShowsTheCurrentUnit) {
    openWith(equipmentFile(308, {unitRecord("Zero"), distinctRecord("Lancer")}));
    EXPECT_EQ(text("MAXUN"), "307");
    EXPECT_EQ(text("UNAME"), "Lancer");
    for (const BoxValue& shown : kShownDistinct)
        EXPECT_EQ(window().text(shown.box), shown.text) << shown.box.name << shown.box.index;
    for (const char* button :
         {"Closefile", "Readfile", "SAVEUN", "CREATEUN", "REPUN", "nextun", "prevun", "Command1"})
        EXPECT_TRUE(window().enabled({button})) << button;
    EXPECT_FALSE(window().enabled({"openfile"}));
}

TEST_F(UnitEditorTest, TheCountSetsMaxUnitOnlyWhenTheBoxIsChecked) {
    window().setValue({"MAXCHK"}, 0);
    openWith(equipmentFile(308, {}));
    EXPECT_EQ(text("MAXUN"), "");
    click("Closefile");
    window().setValue({"MAXCHK"}, 1);
    writeFile("units.eqp", equipmentFile(0, {}));
    click("openfile");
    EXPECT_EQ(text("MAXUN"), "-1");
}

TEST_F(UnitEditorTest, ACountWithHighByte128FailsAndLeavesMaxUnitAndTheFileClosed) {
    openWith(Bytes{0, 128});
    EXPECT_TRUE(failed());
    EXPECT_EQ(text("MAXUN"), "");
    EXPECT_EQ(program.channels.openCount(), 0u);
    EXPECT_TRUE(window().enabled({"openfile"})) << "the buttons show the file closed";
    EXPECT_FALSE(window().enabled({"Closefile"}));
}

TEST_F(UnitEditorTest, ReadFollowsTheNameRuleAndTheClassTable) {
    Bytes name20 = unitRecord("ABCDEFGHIJKLMNOPQRST", {{field::kClassCode, 14}});
    openWith(
        equipmentFile(4, {unitRecord(""), unitRecord("ABC\0D", {{4, 68}, {field::kClassCode, 0}}),
                          name20, unitRecord("X", {{field::kClassCode, 200}})}));
    EXPECT_EQ(text("UNAME"), "ABC");
    EXPECT_EQ(text("WART", 14), "Infantry");
    type("COUNTER1", "2");
    click("Readfile");
    EXPECT_EQ(text("UNAME"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(text("WART", 14), "");
    EXPECT_EQ(text("WART", 15), "14");
    type("COUNTER1", "3");
    click("Readfile");
    EXPECT_EQ(text("WART", 14), "");
    EXPECT_EQ(text("WART", 15), "200");
    type("COUNTER1", "0");
    click("Readfile");
    EXPECT_EQ(text("UNAME"), "");
}

TEST_F(UnitEditorTest, FreezeStatsKeepsTheStatisticsBoxesOnRead) {
    openWith(equipmentFile(3, {unitRecord(""), distinctRecord("One"), unitRecord("Two")}));
    window().setValue({"FRSTS"}, 1);
    click("nextun");
    EXPECT_EQ(text("UNAME"), "Two");
    for (const BoxValue& shown : kShownDistinct) {
        const bool stat = shown.box.name == "WART" && shown.box.index <= 13;
        EXPECT_EQ(window().text(shown.box) == shown.text, stat)
            << shown.box.name << shown.box.index;
    }
}

TEST_F(UnitEditorTest, NextAndPreviousUnitMoveTheUnitNumber) {
    openWith(namedUnits(5));
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1", "prevun", "1"}, {"2", "prevun", "1"}, {"0", "prevun", "0"},
        {"0", "nextun", "1"}, {"4", "nextun", "5"}, {"5.5", "prevun", "4.5"},
    };
    for (const auto& [from, button, to] : cases) {
        type("COUNTER1", from);
        click(button);
        EXPECT_EQ(text("COUNTER1"), to) << from << " " << button;
    }
    type("COUNTER1", "2");
    click("nextun");
    EXPECT_EQ(text("UNAME"), "U3");
}

TEST_F(UnitEditorTest, TheUnitListNamesUnitsFromOneAndAPickShowsTheUnit) {
    openWith(equipmentFile(4, {unitRecord("Z"), unitRecord("A"), unitRecord(""), unitRecord("C")}));
    click("Command1");
    EXPECT_TRUE(window().visible({"LISTU"}));
    EXPECT_EQ(window().items({"ULISTER"}), (std::vector<std::string>{"A", "", "C"}));
    clickItem("ULISTER", 2);
    EXPECT_EQ(text("COUNTER1"), "3");
    EXPECT_EQ(text("UNAME"), "C");
    click("Command2");
    EXPECT_FALSE(window().visible({"LISTU"}));
    EXPECT_EQ(window().itemCount({"ULISTER"}), 3);
}

TEST_F(UnitEditorTest, APickWhileTheFileIsClosedOnlySetsTheUnitNumber) {
    openWith(namedUnits(4));
    click("Command1");
    click("Closefile");
    clickItem("ULISTER", 1);
    EXPECT_EQ(text("COUNTER1"), "2");
    EXPECT_FALSE(failed());
    EXPECT_EQ(text("UNAME"), "U1");
}

TEST_F(UnitEditorTest, SaveWritesEveryFieldAndTheConstants) {
    openWith(equipmentFile(3, {unitRecord(""), distinctRecord("Old"), unitRecord("Two")}));
    type("UNAME", "Hi");
    type("WART", "100", 0);
    click("SAVEUN");
    Bytes expected = savedForm(distinctRecord("Hi"));
    expected[field::kCost] = 8;
    EXPECT_EQ(record(1), expected);
    EXPECT_EQ(text("WART", 0), "96");
    EXPECT_EQ(record(2), unitRecord("Two")) << "the next record is untouched";
}

TEST_F(UnitEditorTest, SaveClearsAByteOneAndTheByteAfterIt) {
    openWith(namedUnits(3));
    type("UNAME", "ab\x01"
                  "cd");
    click("SAVEUN");
    const Bytes saved = record(1);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 6), (Bytes{'a', 'b', 0, 0, 'd', 0}));
    type("UNAME", "ABCDEFGHIJKLMNOPQRS\x01");
    type("WART", "9", 15);
    click("SAVEUN");
    EXPECT_EQ(record(1)[19], 0);
    EXPECT_EQ(record(1)[field::kClassCode], 9) << "the class code is written after the name";
    EXPECT_EQ(text("UNAME"), "ABCDEFGHIJKLMNOPQRS");
}

// Bytes 2 to 255 in names, 20 to a unit; byte 1 is cleared by the name rule.
TEST_F(UnitEditorTest, EveryNameByteReadIsSavedBackAsItWas) {
    std::vector<Bytes> records{unitRecord("")};
    for (int first = 2; first <= 255; first += kNameLength) {
        Bytes record = savedForm(unitRecord(""));
        for (int byte = first; byte < first + kNameLength && byte <= 255; ++byte)
            record[byte - first] = static_cast<std::uint8_t>(byte);
        records.push_back(record);
    }
    const int count = static_cast<int>(records.size());
    const Bytes before = equipmentFile(count, records);
    openWith(before);
    for (int unit = 1; unit < count; ++unit) {
        type("COUNTER1", std::to_string(unit));
        click("Readfile");
        click("SAVEUN");
    }
    EXPECT_FALSE(failed()) << reporter.failures[0];
    EXPECT_EQ(readFile("units.eqp"), before);
}

TEST_F(UnitEditorTest, SaveRefusesANameTheGameCannotHoldBeforeWriting) {
    const Bytes before = namedUnits(3);
    openWith(before);
    for (const char* create : {"SAVEUN", "CREATEUN"}) {
        type("UNAME", "Tiger \xE2\x82\xAC \xE6\x97\xA5"); // the euro sign, then a CJK character
        click(create);
        EXPECT_EQ(reporter.failures.back(),
                  "\"Tiger \xE2\x82\xAC \xE6\x97\xA5\" in Unit Name has a "
                  "character the game's names cannot hold: \"\xE6\x97\xA5\"")
            << create;
        EXPECT_EQ(readFile("units.eqp"), before) << create;
        EXPECT_EQ(text("MAXUN"), "2") << create;
    }
    type("UNAME", "Tiger \xE2\x82\xAC M3");
    click("SAVEUN");
    const Bytes saved = record(1);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 11),
              (Bytes{'T', 'i', 'g', 'e', 'r', ' ', 0x80, ' ', 'M', '3', 0}));
}

TEST_F(UnitEditorTest, SaveWithFreezeStatsWritesTheShownStatisticsIntoTheOtherUnit) {
    openWith(equipmentFile(3, {unitRecord(""), distinctRecord("One"), unitRecord("Two")}));
    window().setValue({"FRSTS"}, 1);
    click("nextun");
    click("SAVEUN");
    const Bytes two = record(2);
    EXPECT_EQ(two[field::kSoftAttack], 21);
    EXPECT_EQ(two[field::kMaxAmmo], 38);
    EXPECT_EQ(two[field::kCost], 25);
    EXPECT_EQ(two[field::kBombersFirst], 0) << "fields that are not statistics come from unit 2";
}

TEST_F(UnitEditorTest, ASaveThatFailsLeavesTheFileByteForByte) {
    const std::pair<ControlId, const char*> bad[] = {
        {{"WART", 7}, "abc"}, {{"TRop"}, "256"},    {{"WART", 0}, "3072"}, {{"WART", 0}, "-1"},
        {{"LASTY"}, ""},      {{"WART", 15}, "-1"}, {{"COUNTER1"}, "-1"},
    };
    for (const auto& [box, value] : bad) {
        TempFolder each;
        RecordingReporter seen;
        Program fresh(seen);
        fresh.window.setText({"filepath"}, "units.eqp");
        const Bytes before =
            equipmentFile(3, {unitRecord(""), distinctRecord("A"), unitRecord("B")});
        writeFile("units.eqp", before);
        fresh.dispatcher.click({"openfile"});
        fresh.window.setText(box, value);
        fresh.dispatcher.click({"SAVEUN"});
        EXPECT_EQ(seen.failures.size(), 1u) << box.name << " " << value;
        EXPECT_EQ(readFile("units.eqp"), before) << box.name << " " << value;
    }
}

TEST_F(UnitEditorTest, CreateAppendsAfterMaxUnitAndRaisesTheCount) {
    std::vector<Bytes> records(308, unitRecord("Old"));
    records[1] = distinctRecord("Base");
    openWith(equipmentFile(308, records));
    click("CREATEUN");
    EXPECT_EQ(text("MAXUN"), "308");
    EXPECT_EQ(text("COUNTER1"), "308");
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[0], 53);
    EXPECT_EQ(file[1], 1);
    ASSERT_EQ(file.size(), 15452u);
    EXPECT_EQ(Bytes(file.begin() + 15402, file.end()), savedForm(distinctRecord("Base")));
    EXPECT_EQ(text("UNAME"), "Base");
}

TEST_F(UnitEditorTest, CreateWritesTheCountLowByteFirst) {
    openWith(namedUnits(256));
    click("CREATEUN");
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file[1], 1);
}

TEST_F(UnitEditorTest, ACreateThatFailsLeavesTheFileUnchanged) {
    const Bytes before = namedUnits(3);
    openWith(before);
    type("AMnr", "999");
    click("CREATEUN");
    EXPECT_TRUE(failed());
    EXPECT_EQ(readFile("units.eqp"), before);
}

TEST_F(UnitEditorTest, ReplaceCopiesAllFiftyBytesAndLeavesBoxesAndCount) {
    std::vector<Bytes> records(10, unitRecord("Plain"));
    records[5] = distinctRecord("Five");
    openWith(equipmentFile(10, records));
    type("COUNTER1", "5");
    click("Readfile");
    type("UNAME", "typed, not saved");
    type("REPnr", "9");
    click("REPUN");
    EXPECT_EQ(record(9), distinctRecord("Five"));
    EXPECT_EQ(text("COUNTER1"), "9");
    EXPECT_EQ(text("UNAME"), "typed, not saved");
    EXPECT_EQ(readFile("units.eqp")[0], 10);
}

TEST_F(UnitEditorTest, ReplaceWithTheInitialBlankFailsBeforeCopying) {
    const Bytes before = namedUnits(4);
    openWith(before);
    click("REPUN");
    EXPECT_TRUE(failed());
    EXPECT_EQ(readFile("units.eqp"), before);
}

TEST_F(UnitEditorTest, UnitNumbersAbove654AreReadSavedAndReplaced) {
    openWith(namedUnits(701));
    type("COUNTER1", "700");
    click("Readfile");
    EXPECT_EQ(text("UNAME"), "U700");
    type("UNAME", "Far");
    click("SAVEUN");
    const Bytes saved = record(700);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 4), (Bytes{'F', 'a', 'r', 0}));
    type("REPnr", "699");
    click("REPUN");
    EXPECT_FALSE(failed());
    EXPECT_EQ(record(699), record(700));
}

TEST_F(UnitEditorTest, CloseFileDisablesTheFileButtonsAndListUnitsInGame) {
    openWith(namedUnits(2));
    window().setEnabled({"Command3"}, true);
    click("Closefile");
    for (const char* button : {"Closefile", "Readfile", "SAVEUN", "CREATEUN", "REPUN", "nextun",
                               "prevun", "Command1", "Command3"})
        EXPECT_FALSE(window().enabled({button})) << button;
    EXPECT_TRUE(window().enabled({"openfile"}));
    EXPECT_FALSE(program.channels.isOpen(1));
}

} // namespace
} // namespace kavrell::test
