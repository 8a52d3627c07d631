// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

#include "editors/shown_records.h"

#include "formats/equipment_file.h"

#include <filesystem>
#include <fstream>

namespace kavrell::test {
namespace {

// A record with a distinct byte at each shown offset, to catch a field read from or written
// to the wrong place.
Bytes distinctRecord(const std::string& name) {
    // Starts from unitRecord's name, then overwrites every byte from the class code to the
    // record's end. A box that shows the wrong field then shows that field's offset instead.
    Bytes record = unitRecord(name);
    for (int r = field::kClassCode; r < kRecordSize; ++r)
        record[r] = static_cast<std::uint8_t>(r); // each byte tells its offset
    // The class code and the cost get values of their own. Class 3 shows as "A-Tank" in WART 14,
    // and cost 25 shows as 300 in WART 0, the editor showing the cost byte twelvefold.
    record[field::kClassCode] = 3;
    record[field::kCost] = 25;
    // The four bytes no box shows get 99, which savedForm replaces, so a test can tell whether
    // Save wrote its constants.
    for (int hidden : {field::kHidden39, field::kHidden40, field::kHidden43, field::kHidden45})
        record[hidden] = 99;
    return record;
}

// One expected box: the control and the text Read should put in it.
struct BoxValue {
    ControlId box;
    const char* text;
};

// A record as Save writes it: the four bytes that are never shown hold their constants.
Bytes savedForm(Bytes record) {
    // Takes the record by value, so the caller's copy keeps its 99s.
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

// Another program's write into a file the editor holds open: bytes changed in place, as an
// import writes them (a whole new file would leave the editor's channel on the old one).
void writeInPlace(const std::string& path, long long offset, const Bytes& bytes) {
    // Opening for both input and output keeps the file's length and other bytes; only the bytes at
    // offset are replaced.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // ASSERT here ends only this helper, not the calling test, but a failed write is still
    // reported with its path.
    ASSERT_TRUE(file.good()) << path;
}

// Adds two helpers over ProgramTest, both working on the file units.eqp.
class UnitEditorTest : public ProgramTest {
  protected:
    // Writes the whole file and then presses openfile, so the editor takes the count and the
    // current unit from exactly these bytes.
    void openWith(const Bytes& file) {
        writeFile("units.eqp", file);
        click("openfile");
    }
    Bytes record(int unit) {
        const Bytes file = readFile("units.eqp");
        return Bytes(file.begin() + recordOffset(unit), file.begin() + recordOffset(unit + 1));
    }
};

// The count 308 gives Max Unit 307. The unit shown after opening is unit 1, so every box reads
// distinctRecord's bytes.
TEST_F(UnitEditorTest, OpenFileTakesTheHighestUnitAndShowsTheCurrentUnit) {
    openWith(equipmentFile(308, {unitRecord("Zero"), distinctRecord("Lancer")}));
    EXPECT_EQ(text("MAXUN"), "307");
    EXPECT_EQ(text("UNAME"), "Lancer");
    for (const BoxValue& shown : kShownDistinct)
        EXPECT_EQ(window().text(shown.box), shown.text) << shown.box.name << shown.box.index;
    // With a file open, every file button is enabled and openfile is disabled.
    for (ControlId button :
         {controls::Closefile, controls::Readfile, controls::SAVEUN, controls::CREATEUN,
          controls::REPUN, controls::nextun, controls::prevun, controls::listEquipmentUnitsButton})
        EXPECT_TRUE(window().enabled({button})) << button;
    EXPECT_FALSE(window().enabled({"openfile"}));
}

// MAXCHK is read at open time. Unchecked, Max Unit stays empty. Checked, a count of 0 gives 0 - 1
// = -1.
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

// A two-byte file whose count has 128 as its second byte fails the open. No channel stays open,
// and the buttons stay as they are for a closed file.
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
    // COUNTER1 is 1 after opening, so unit 1 is shown. Its name stops at the zero after ABC, and
    // class 0 is named "Infantry".
    EXPECT_EQ(text("UNAME"), "ABC");
    EXPECT_EQ(text("WART", 14), "Infantry");
    type("COUNTER1", "2");
    click("Readfile");
    // A name that fills all twenty bytes has no zero and is shown whole.
    EXPECT_EQ(text("UNAME"), "ABCDEFGHIJKLMNOPQRST");
    // Classes 14 and 200 have no name in WART 14; WART 15 shows the raw code instead.
    EXPECT_EQ(text("WART", 14), "");
    EXPECT_EQ(text("WART", 15), "14");
    type("COUNTER1", "3");
    click("Readfile");
    EXPECT_EQ(text("WART", 14), "");
    EXPECT_EQ(text("WART", 15), "200");
    // Unit 0 can be read too; its empty name gives an empty box.
    type("COUNTER1", "0");
    click("Readfile");
    EXPECT_EQ(text("UNAME"), "");
}

// With FRSTS ticked, moving to unit 2 keeps WART 0 to 13 as unit 1 showed them, while every other
// box takes unit 2's bytes.
TEST_F(UnitEditorTest, FreezeStatsKeepsTheStatisticsBoxesOnRead) {
    openWith(equipmentFile(3, {unitRecord(""), distinctRecord("One"), unitRecord("Two")}));
    window().setValue({"FRSTS"}, 1);
    click("nextun");
    EXPECT_EQ(text("UNAME"), "Two");
    for (const BoxValue& shown : kShownDistinct) {
        // Only the statistics boxes still match distinctRecord; every other box differs, since
        // unit 2 is a plain record.
        const bool stat = shown.box.name == "WART" && shown.box.index <= 13;
        EXPECT_EQ(window().text(shown.box) == shown.text, stat)
            << shown.box.name << shown.box.index;
    }
}

TEST_F(UnitEditorTest, NextAndPreviousUnitMoveTheUnitNumber) {
    openWith(namedUnits(5));
    // Each case gives the typed unit, the button, and the unit shown afterwards. Previous stays at
    // 1 from 1 and at 0 from 0, and a fractional 5.5 steps by one to 4.5.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1", "prevun", "1"}, {"2", "prevun", "1"}, {"0", "prevun", "0"},
        {"0", "nextun", "1"}, {"4", "nextun", "5"}, {"5.5", "prevun", "4.5"},
    };
    for (const auto& [from, button, to] : cases) {
        type("COUNTER1", from);
        click(button);
        EXPECT_EQ(text("COUNTER1"), to) << from << " " << button;
    }
    // Next also reads the unit it moves to, so from 2 it shows unit 3's name.
    type("COUNTER1", "2");
    click("nextun");
    EXPECT_EQ(text("UNAME"), "U3");
}

TEST_F(UnitEditorTest, TheUnitListNamesUnitsFromOneAndAPickShowsTheUnit) {
    // Unit 0, "Z", is left out of the list. Item 0 is therefore unit 1, and a pick of item 2
    // selects unit 3.
    openWith(equipmentFile(4, {unitRecord("Z"), unitRecord("A"), unitRecord(""), unitRecord("C")}));
    click(controls::listEquipmentUnitsButton);
    EXPECT_TRUE(window().visible({"LISTU"}));
    EXPECT_EQ(window().items({"ULISTER"}), (std::vector<std::string>{"A", "", "C"}));
    clickItem("ULISTER", 2);
    EXPECT_EQ(text("COUNTER1"), "3");
    EXPECT_EQ(text("UNAME"), "C");
    // Closing the list hides it but keeps its items.
    click(controls::closeUnitListButton);
    EXPECT_FALSE(window().visible({"LISTU"}));
    EXPECT_EQ(window().itemCount({"ULISTER"}), 3);
}

// After Closefile, a pick still sets COUNTER1 from the item (item 1 is unit 2). It reads nothing
// and reports no failure, so the boxes still show unit 1.
TEST_F(UnitEditorTest, APickWhileTheFileIsClosedOnlySetsTheUnitNumber) {
    openWith(namedUnits(4));
    click(controls::listEquipmentUnitsButton);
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
    // Save writes every box back to its byte, giving distinctRecord with the new name and the four
    // constants. The cost box 100 is stored as 100 / 12 = 8, and the box then shows 8 * 12 = 96.
    Bytes expected = savedForm(distinctRecord("Hi"));
    expected[field::kCost] = 8;
    EXPECT_EQ(record(1), expected);
    EXPECT_EQ(text("WART", 0), "96");
    EXPECT_EQ(record(2), unitRecord("Two")) << "the next record is untouched";
}

TEST_F(UnitEditorTest, SaveClearsAByteOneAndTheByteAfterIt) {
    openWith(namedUnits(3));
    // The name rule on Save: a byte 1 is written as zero, and so is the byte after it. "ab", 1,
    // "cd" becomes a, b, 0, 0, d, then the name's closing 0.
    type("UNAME", "ab\x01"
                  "cd");
    click("SAVEUN");
    const Bytes saved = record(1);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 6), (Bytes{'a', 'b', 0, 0, 'd', 0}));
    // Here the byte 1 is the twentieth and last name byte. The byte after it is the class code,
    // and WART 15 sets that to 9, written after the name. The box then shows the name up to the
    // zero.
    type("UNAME", "ABCDEFGHIJKLMNOPQRS\x01");
    type("WART", "9", 15);
    click("SAVEUN");
    EXPECT_EQ(record(1)[19], 0);
    EXPECT_EQ(record(1)[field::kClassCode], 9) << "the class code is written after the name";
    EXPECT_EQ(text("UNAME"), "ABCDEFGHIJKLMNOPQRS");
}

// Bytes 2 to 255 in names, 20 to a unit; byte 1 is cleared by the name rule.
TEST_F(UnitEditorTest, EveryNameByteReadIsSavedBackAsItWas) {
    // Unit 0 stays blank. The other records carry the bytes 2 to 255 in runs of kNameLength:
    // thirteen records, the last one partly filled.
    std::vector<Bytes> records{unitRecord("")};
    for (int first = 2; first <= 255; first += kNameLength) {
        // Uses savedForm because each Save writes the constants, and the file must come out equal
        // to before.
        Bytes record = savedForm(unitRecord(""));
        for (int byte = first; byte < first + kNameLength && byte <= 255; ++byte)
            record[byte - first] = static_cast<std::uint8_t>(byte);
        records.push_back(record);
    }
    const int count = static_cast<int>(records.size());
    const Bytes before = equipmentFile(count, records);
    openWith(before);
    // Read and then Save each unit, so every name goes through the shown box and back into bytes.
    for (int unit = 1; unit < count; ++unit) {
        type("COUNTER1", std::to_string(unit));
        click("Readfile");
        click("SAVEUN");
    }
    // The message indexing failures[0] is evaluated only when the expectation fails, that is, when
    // a failure exists.
    EXPECT_FALSE(failed()) << reporter.failures[0];
    EXPECT_EQ(readFile("units.eqp"), before);
}

TEST_F(UnitEditorTest, SaveRefusesANameTheGameCannotHoldBeforeWriting) {
    const Bytes before = namedUnits(3);
    openWith(before);
    // Both Save and Create check the name before writing anything. The euro sign can be held but
    // the CJK character cannot, and the failure names that character. The file and Max Unit stay
    // as they were.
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
    // Without the CJK character the Save goes through, and the euro sign is stored as the single
    // byte 0x80.
    type("UNAME", "Tiger \xE2\x82\xAC M3");
    click("SAVEUN");
    const Bytes saved = record(1);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 11),
              (Bytes{'T', 'i', 'g', 'e', 'r', ' ', 0x80, ' ', 'M', '3', 0}));
}

TEST_F(UnitEditorTest, SaveWithFreezeStatsWritesTheShownStatisticsIntoTheOtherUnit) {
    openWith(equipmentFile(3, {unitRecord(""), distinctRecord("One"), unitRecord("Two")}));
    // With FRSTS ticked, unit 2 is read while unit 1's statistics stay shown, and Save writes
    // those statistics into unit 2. Soft attack 21 and max ammo 38 are distinctRecord offsets;
    // cost 25 is its own value.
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
    // Each bad value runs in its own folder and program, so the failure count belongs to that case
    // alone. The cases are letters, 256 for a byte, a cost of 3072 (256 after dividing by 12),
    // negatives, and an empty LASTY.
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
        // Each case expects exactly one failure and the file equal, byte for byte, to before.
        EXPECT_EQ(seen.failures.size(), 1u) << box.name << " " << value;
        EXPECT_EQ(readFile("units.eqp"), before) << box.name << " " << value;
    }
}

TEST_F(UnitEditorTest, CreateAppendsAfterMaxUnitAndRaisesTheCount) {
    std::vector<Bytes> records(308, unitRecord("Old"));
    records[1] = distinctRecord("Base");
    // 308 units give Max Unit 307; Create appends unit 308 from the boxes showing unit 1.
    openWith(equipmentFile(308, records));
    click("CREATEUN");
    EXPECT_EQ(text("MAXUN"), "308");
    EXPECT_EQ(text("COUNTER1"), "308");
    const Bytes file = readFile("units.eqp");
    // The count 309 is written low byte first: 53 + 1 * 256.
    EXPECT_EQ(file[0], 53);
    EXPECT_EQ(file[1], 1);
    // Two count bytes and 309 records of 50 bytes: 2 + 309 * 50 = 15452. The new record starts at
    // 2 + 308 * 50 = 15402.
    ASSERT_EQ(file.size(), 15452u);
    EXPECT_EQ(Bytes(file.begin() + 15402, file.end()), savedForm(distinctRecord("Base")));
    EXPECT_EQ(text("UNAME"), "Base");
}

TEST_F(UnitEditorTest, CreateWritesTheCountLowByteFirst) {
    // 256 units become 257, stored as bytes 1 and 1.
    openWith(namedUnits(256));
    click("CREATEUN");
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file[1], 1);
}

TEST_F(UnitEditorTest, ACreateThatFailsLeavesTheFileUnchanged) {
    const Bytes before = namedUnits(3);
    openWith(before);
    // AMnr 999 is refused before any byte of the file, the count included, is written.
    type("AMnr", "999");
    click("CREATEUN");
    EXPECT_TRUE(failed());
    EXPECT_EQ(readFile("units.eqp"), before);
}

// Replace copies the COUNTER1 record from the file, not from the boxes, so the typed name never
// reaches unit 9. Afterwards COUNTER1 names the target, the boxes keep what was typed, and the
// count byte stays 10.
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
    // REPnr was never typed, so Replace fails and the file stays as it was.
    click("REPUN");
    EXPECT_TRUE(failed());
    EXPECT_EQ(readFile("units.eqp"), before);
}

TEST_F(UnitEditorTest, UnitNumbersAbove654AreReadSavedAndReplaced) {
    // With 701 units, unit 700 reads, saves, and copies onto 699 like any other unit.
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
    // listUnitsInGame is enabled by hand to show that Closefile disables it as well.
    window().setEnabled(controls::listUnitsInGameButton, true);
    click("Closefile");
    for (ControlId button :
         {controls::Closefile, controls::Readfile, controls::SAVEUN, controls::CREATEUN,
          controls::REPUN, controls::nextun, controls::prevun, controls::listEquipmentUnitsButton,
          controls::listUnitsInGameButton})
        EXPECT_FALSE(window().enabled({button})) << button;
    EXPECT_TRUE(window().enabled({"openfile"}));
    EXPECT_FALSE(program.channels.isOpen(1));
}

// Unit 2 read with Soft Attack 4, then another program makes it 9 before Save.
class SaveAfterAnotherWriter : public UnitEditorTest {
  protected:
    // Reads unit 2 (soft attack 4, hard attack 1). It then changes the soft attack to 9 in place,
    // behind the editor, and types 7 as the hard attack. The window knows unit 2 only as Read saw
    // it.
    void SetUp() override {
        std::vector<Bytes> records(5, unitRecord("Plain"));
        records[2] = unitRecord("Tiger", {{field::kSoftAttack, 4}, {field::kHardAttack, 1}});
        openWith(equipmentFile(5, records));
        type("COUNTER1", "2");
        click("Readfile");
        writeInPlace("units.eqp", recordOffset(2) + field::kSoftAttack, {9});
        type("WART", "7", 8); // Hard Attack, typed in the editor
    }
};

TEST_F(SaveAfterAnotherWriter, SaveAsksNamingTheUnitAndTheChangedFieldsAndCancelWritesNothing) {
    const Bytes before = readFile("units.eqp");
    // With the reporter's answer left false, Save asks once, naming the field changed since Read,
    // and writes nothing. The status line says so, and the typed box keeps 7.
    click("SAVEUN");
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0],
              "Since the editor read it, unit 2 \"Tiger\" in units.eqp has changed (an import, or "
              "another program): Soft Attack 4 -> 9. Save writes over these changes.");
    EXPECT_EQ(reporter.proceedCaptions[0], "Save anyway");
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_EQ(reporter.statusLine(), "Save wrote nothing: unit 2 \"Tiger\" in units.eqp keeps the "
                                     "changes made since the editor read it");
    EXPECT_EQ(text("WART", 8), "7") << "the boxes keep what was typed";
    EXPECT_FALSE(failed());
}

TEST_F(SaveAfterAnotherWriter, SaveAnywayWritesTheBoxesAsSaveAlwaysDid) {
    // Answering yes writes the boxes, so soft attack goes back to 4. A second Save asks nothing,
    // because what was written becomes what the window knows.
    reporter.answer = true;
    click("SAVEUN");
    EXPECT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(record(2)[field::kSoftAttack], 4);
    EXPECT_EQ(record(2)[field::kHardAttack], 7);
    EXPECT_EQ(reporter.statusLine().rfind("Saved unit 2 \"Tiger\" in units.eqp", 0), 0u);
    click("SAVEUN");
    EXPECT_EQ(reporter.questions.size(), 1u) << "what Save wrote is what the window knows";
}

TEST_F(SaveAfterAnotherWriter, AReadAfterTheChangeShowsItAndSaveAsksNothing) {
    // Reading again takes in the 9, so nothing has changed since the last read, and Save writes
    // the 9 back without asking.
    click("Readfile");
    EXPECT_EQ(text("WART", 7), "9");
    click("SAVEUN");
    EXPECT_TRUE(reporter.questions.empty());
    EXPECT_EQ(record(2)[field::kSoftAttack], 9);
}

TEST_F(SaveAfterAnotherWriter, ReplaceAsksBeforeCopyingOverTheChangedUnit) {
    const Bytes before = readFile("units.eqp");
    // Replace checks its target, unit 2, against what the editor read. If declined, nothing is
    // copied and COUNTER1 stays 1; if accepted, unit 1 is copied over it.
    type("COUNTER1", "1");
    type("REPnr", "2");
    click("REPUN");
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_NE(reporter.questions[0].find("unit 2 \"Tiger\" in units.eqp has changed"),
              std::string::npos);
    EXPECT_EQ(reporter.proceedCaptions[0], "Replace anyway");
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_EQ(text("COUNTER1"), "1") << "a Replace that wrote nothing leaves the unit number";
    reporter.answer = true;
    click("REPUN");
    EXPECT_EQ(record(2), record(1));
}

// Fields are listed by shown name and shown value, so cost bytes 10 and 11 show as 120 and 132. A
// changed name byte shows both names. Offset 15 lies past the zero that ends "Tiger" and belongs
// to no field.
TEST(ChangedFields, NameEveryFieldAsTheEditorShowsIt) {
    const Bytes plain = unitRecord("Tiger", {{field::kSoftAttack, 4}, {field::kCost, 10}});
    Record before{};
    std::copy(plain.begin(), plain.end(), before.begin());
    Record now = before;
    EXPECT_EQ(changedFields(before, now), "");
    now[field::kSoftAttack] = 9;
    now[field::kCost] = 11;
    EXPECT_EQ(changedFields(before, now), "Soft Attack 4 -> 9, Cost 120 -> 132");
    now = before;
    now[1] = 'u';
    EXPECT_EQ(changedFields(before, now), "Name \"Tiger\" -> \"Tuger\"");
    now = before;
    now[15] = 'x';
    EXPECT_EQ(changedFields(before, now), "the bytes after the name's end");
}

// An import appended unit 400 while the editor showed Max Unit 399.
TEST_F(UnitEditorTest, CreateAppendsAfterTheLastUnitTheFileHoldsWhenItWrites) {
    // The import adds unit 400 and raises the count to 401 behind the editor, which still shows
    // Max Unit 399. Create reads the count again when it writes, so it appends unit 401 and makes
    // the count 402.
    openWith(namedUnits(400));
    click("SAVEUN"); // keeps the original, so that the status line below says only Create's
    const Bytes appended = unitRecord("Imported");
    writeInPlace("units.eqp", recordOffset(400), appended);
    // 401 stored low byte first is 145, then 1.
    writeInPlace("units.eqp", kCountOffset, {401 % 256, 401 / 256});
    type("UNAME", "Created");
    click("CREATEUN");
    EXPECT_EQ(record(400), appended) << "the imported unit stays";
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[0] + 256 * file[1], 402);
    const Bytes created = record(401);
    EXPECT_EQ(std::string(created.begin(), created.begin() + 8), std::string("Created\0", 8));
    EXPECT_EQ(text("MAXUN"), "401");
    EXPECT_EQ(text("COUNTER1"), "401");
    EXPECT_EQ(reporter.statusLine(),
              "Created unit 401 \"Created\" in units.eqp; Max Unit showed 399, but the file held "
              "401 units");
}

TEST_F(UnitEditorTest, OpenFileOfAMissingFileIsRefusedAndCreatesNothing) {
    std::filesystem::create_directory("dat");
    // A path that does not exist fails the open; no file is created and no channel stays open.
    type("filepath", "dat\\kavrequp.epq");
    click("openfile");
    ASSERT_TRUE(failed());
    const std::string& message = reporter.failures[0];
    // On Windows a path is used as it stands, so the message has no path on disk beside it.
#ifdef _WIN32
    const std::string named = "the equipment file \"dat\\kavrequp.epq\"";
#else
    // Elsewhere the message also gives the path used on disk, after the path as typed.
    const std::string named = "the equipment file \"dat\\kavrequp.epq\" (on disk \"";
#endif
    EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists("dat/kavrequp.epq"));
    EXPECT_TRUE(window().enabled({"openfile"}));
    EXPECT_FALSE(window().enabled({"SAVEUN"}));
    EXPECT_EQ(text("MAXUN"), "");
    EXPECT_EQ(program.channels.openCount(), 0u);
}

TEST_F(UnitEditorTest, AnOpenFileThatFailsOnTheUnitNumberShowsNoMaxUnit) {
    writeFile("units.eqp", namedUnits(401));
    // Open reads COUNTER1 as well, and "abc" fails it, leaving Max Unit empty and openfile
    // enabled. A later open with 3 succeeds, showing 401 - 1 = 400.
    type("COUNTER1", "abc");
    click("openfile");
    EXPECT_TRUE(failed());
    EXPECT_EQ(text("MAXUN"), "");
    EXPECT_TRUE(window().enabled({"openfile"}));
    type("COUNTER1", "3");
    click("openfile");
    EXPECT_EQ(text("MAXUN"), "400");
}

TEST_F(UnitEditorTest, WritesAfterTheLastUnitSayTheGameDoesNotReadThem) {
    openWith(namedUnits(400));
    // Writes beyond Max Unit 399 still take place, and the status line adds that the game does not
    // read them. Unit 399 itself gets no such note.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"COUNTER1", "SAVEUN",
         "Saved unit 700 \"U1\" in units.eqp; unit 700 lies after the last unit, 399, so the "
         "game does not read it"},
        {"REPnr", "REPUN",
         "Copied unit 1 over unit 500 in units.eqp; unit 500 lies after the last unit, 399, so "
         "the game does not read it"},
    };
    // Unit 1 is read so that its boxes, named U1, are what the Save into unit 700 writes.
    type("COUNTER1", "1");
    click("Readfile");
    click("SAVEUN"); // keeps the original, so that the status lines below say only the writes
    type("COUNTER1", "700");
    click("SAVEUN");
    EXPECT_EQ(reporter.statusLine(), std::get<2>(cases[0]));
    EXPECT_EQ(record(700)[0], 'U') << "the record is written all the same";
    type("COUNTER1", "1");
    type("REPnr", "500");
    click("REPUN");
    EXPECT_EQ(reporter.statusLine(), std::get<2>(cases[1]));
    EXPECT_EQ(record(500), record(1));
    type("COUNTER1", "399");
    click("Readfile");
    click("SAVEUN");
    EXPECT_EQ(reporter.statusLine(), "Saved unit 399 \"U399\" in units.eqp") << "the last unit";
}

TEST_F(UnitEditorTest, TheUnitListShowsTheNameAWriteGaveAndSaysWhyAPickDoesNothing) {
    openWith(namedUnits(5));
    // The open list follows Save and Replace: the renamed unit 2 shows at item 1, and its copy
    // over unit 4 at item 3. Create adds no item.
    click(controls::listEquipmentUnitsButton);
    type("COUNTER1", "2");
    click("Readfile");
    type("UNAME", "Renamed");
    click("SAVEUN");
    EXPECT_EQ(window().items({"ULISTER"})[1], "Renamed");
    type("REPnr", "4");
    click("REPUN");
    EXPECT_EQ(window().items({"ULISTER"})[3], "Renamed");
    click("CREATEUN");
    EXPECT_EQ(window().itemCount({"ULISTER"}), 4) << "a created unit waits for the next listing";
    clickItem("ULISTER", 0);
    type("COUNTER1", "2");
    // With Max Unit forced to 2, a pick of item 3 (unit 4) leaves COUNTER1 at 2 and only explains
    // itself in the status line.
    window().setText({"MAXUN"}, "2");
    clickItem("ULISTER", 3);
    EXPECT_EQ(text("COUNTER1"), "2");
    EXPECT_EQ(reporter.statusLine(),
              "Unit 4 is after Max Unit, 2: list the units again (List Equipment Units)");
}

} // namespace
} // namespace kavrell::test
