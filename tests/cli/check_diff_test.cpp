// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/check.h"
#include "gamedata/diff.h"
#include "program_test.h"
#include "tools/demo/demo_drive.h"

namespace kavrell::test {
namespace {

using data::Finding;
using data::NamedFile;

// Wraps the bytes as a named file in memory, so check and diff work on a test's bytes without
// touching the disk.
NamedFile asFile(std::string what, Bytes bytes) {
    return data::namedFileInMemory(std::move(what), std::move(bytes));
}

// Keeps only the findings marked as problems, each as "where: message". Notes therefore never make
// a clean pair look faulty.
std::vector<std::string> problemsOf(const std::optional<NamedFile>& units,
                                    const std::optional<NamedFile>& game) {
    std::vector<std::string> problems;
    for (const Finding& finding : data::checkGameData(units, game))
        if (finding.problem)
            problems.push_back(finding.where + ": " + finding.message);
    return problems;
}

// kListCount lists that each hold unit 1 alone. With namedUnits(3) this is a table the check
// accepts, as the last test in FindsEachPlantedProblem shows.
std::vector<std::vector<int>> fullLists() {
    std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1});
    return lists;
}

// Each fixture plants one problem; check finds it and says where.
TEST(Check, FindsEachPlantedProblem) {
    Bytes highCount = namedUnits(3);
    // Byte 1 is the count's high byte: 128 there makes the count at least 128 × 256 = 32768.
    highCount[1] = 128;
    Bytes shortUnits = namedUnits(3);
    // Three named units need 152 bytes, so dropping the last byte leaves 151 against a count of 3.
    shortUnits.resize(shortUnits.size() - 1);
    // List 1 holds unit 1 and ends with 7, 255 instead of 255, 255. Every other list is only its
    // end.
    std::vector<Slot> oddEnd{unitSlot(1), {7, kTerminatorByte}};
    for (int list = 2; list <= kListCount; ++list)
        oddEnd.push_back(T);
    std::vector<std::vector<int>> longList = fullLists();
    // List 50 sits at index 49. Filling it with kListWindow entries of unit 1 is what the expected
    // message counts as 200 units.
    longList[49] = std::vector<int>(kListWindow, 1);
    longList.resize(kListCount);
    std::vector<std::vector<int>> unknownUnit = fullLists();
    // List 4 names unit 3. namedUnits(3) holds units 0 to 2, so unit 3 is not in the file.
    unknownUnit[3] = {1, 3};
    // One list fewer than kListCount. The expected "167 list ends" is kListCount - 1.
    const std::vector<std::vector<int>> fewLists(kListCount - 1, std::vector<int>{1});

    const struct {
        const char* name;
        Bytes units;
        Bytes game;
        const char* expected;
    } cases[] = {
        {"count high byte", highCount, gameWithLists(fullLists()), "a count of 32768 or more"},
        {"short file", shortUnits, gameWithLists(fullLists()),
         "the file is damaged: its count says 3 units, which need 152 bytes, but it has 151"},
        {"a program as the equipment file", withExecutableHeader(gameWithLists(fullLists())),
         gameWithLists(fullLists()),
         "the file is a program, not an equipment file: it begins with an executable's header "
         "(\"MZ\", and \"PE\" at byte 128)"},
        {"an equipment file as the game", namedUnits(3), namedUnits(3),
         "the file is an equipment file, not the game executable: its count of 3 units fills "
         "its 152 bytes exactly"},
        {"end not 255, 255", namedUnits(3), gameWithSlots(oddEnd),
         "slot 2: the end of list 1 (Norway / Infantry) is 7, 255"},
        {"long list", namedUnits(3), gameWithLists(longList),
         "list 50 (Germany / Tank): 200 units"},
        {"unit not in the file", namedUnits(3), gameWithLists(unknownUnit),
         "slot 8 in list 4 (Norway / A-Tank): unit 3 is not in the equipment file, which has 3 "
         "units"},
        {"too few lists", namedUnits(3), gameWithLists(fewLists), "the table holds 167 list ends"},
    };
    // A case passes when any problem contains its text, so other problems the same fixture causes
    // do not fail it. The message names the case and the first problem, if any.
    for (const auto& c : cases) {
        const std::vector<std::string> problems =
            problemsOf(asFile("equipment file", c.units), asFile("game executable", c.game));
        bool found = false;
        for (const std::string& problem : problems)
            found = found || problem.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << (problems.empty() ? "no problem" : problems[0]);
    }
    // The unplanted pair gives no problem, so each case's finding comes from its planted fault.
    EXPECT_TRUE(problemsOf(asFile("equipment file", namedUnits(3)),
                           asFile("game executable", gameWithLists(fullLists())))
                    .empty());
}

// With no equipment file the game is still checked. An empty list, a unit twice in one list and
// free slots are notes, not problems.
TEST(Check, NotesEmptyListsTwinsAndFreeSlots) {
    std::vector<std::vector<int>> lists = fullLists();
    lists[0] = {};
    lists[1] = {2, 2};
    std::string notes;
    for (const Finding& finding :
         data::checkGameData(std::nullopt, asFile("game executable", gameWithLists(lists))))
        notes +=
            (finding.problem ? "PROBLEM " : "") + finding.where + ": " + finding.message + "\n";
    EXPECT_NE(notes.find("list 1 (Norway / Infantry): the list is empty"), std::string::npos)
        << notes;
    EXPECT_NE(notes.find("list 2 (Norway / Tank): unit 2 stands in the list more than once"),
              std::string::npos);
    // Each list of fullLists uses two slots, unit 1 and its end. The empty list 1 uses one slot
    // and list 2 uses three, so the free count is still kSlotCount - 2 × kListCount.
    EXPECT_NE(notes.find(std::to_string(kSlotCount - 2 * kListCount) + " free slots"),
              std::string::npos);
    EXPECT_EQ(notes.find("PROBLEM"), std::string::npos);
}

// The demo drive's files, written into a fresh folder, must raise no problem at all.
TEST(Check, TheDemoDrivePasses) {
    TempFolder folder;
    demo::writeDrive(folder.path());
    const auto units = readFile(demo::equipmentPath(folder.path()));
    const auto game = readFile(demo::executablePath(folder.path()));
    EXPECT_EQ(problemsOf(asFile("equipment file", units), asFile("game executable", game)),
              std::vector<std::string>{});
}

TEST(Diff, AFileAgainstItselfIsEmpty) {
    const Bytes units = namedUnits(5);
    const Bytes game = gameWithLists(fullLists());
    // Equal bytes give no lines. diffGame is given null unit names here.
    EXPECT_TRUE(data::diffEquipment(units, units, "a", "b").lines.empty());
    EXPECT_TRUE(data::diffGame(game, game, nullptr, nullptr).lines.empty());
}

TEST(Diff, SaysWhatChangedUnitByUnitAndListByList) {
    const Bytes before = namedUnits(3);
    Bytes after = namedUnits(4);
    // Sets unit 1's Soft Attack to 9. The fourth record, unit 3, is the one added; 202 - 152 shows
    // a record is 50 bytes.
    after[static_cast<std::size_t>(recordOffset(1) + field::kSoftAttack)] = 9;
    const std::vector<std::string> expected{"unit 1 \"U1\": Soft Attack 0 -> 9",
                                            "unit 3 \"U3\": added",
                                            "the files have 152 and 202 bytes"};
    EXPECT_EQ(data::diffEquipment(before, after, "a", "b").lines, expected);
    // A dry run's printer gets the same lines in the same order, and none is held.
    std::vector<std::string> printed;
    // With false and a printer, each line goes to the printer as it is made and none is kept in
    // lines. told still counts them.
    const data::Differences streamed = data::diffEquipment(
        before, after, "a", "b", false, [&](const std::string& line) { printed.push_back(line); });
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(streamed.lines.empty());
    EXPECT_EQ(streamed.told, expected.size());

    std::vector<std::vector<int>> oldLists = fullLists();
    std::vector<std::vector<int>> newLists = fullLists();
    // Germany / Tank (index 49) goes from U1, U2 to U2, U3: U1 is removed and U3 is added.
    oldLists[49] = {1, 2};
    newLists[49] = {2, 3};
    newLists[50] = {1};
    Bytes newGame = gameWithLists(newLists);
    // Flips bytes 100 and 101, which lie outside the table. Diff reports them as one range, "at
    // 100 to 101".
    newGame[100] ^= 1;
    newGame[101] ^= 1;
    const Bytes units = namedUnits(4);
    // The same names serve the old and the new game.
    const data::UnitNames names = data::unitNames(units, "units");
    EXPECT_EQ(data::diffGame(gameWithLists(oldLists), newGame, &names, &names).lines,
              (std::vector<std::string>{"Germany / Tank: -U1, +U3",
                                        "outside the table: 2 bytes differ, at 100 to 101"}));
}

// What the game does not read is told too: after a Save past the last unit the equipment file
// is longer than its count says, and check and diff once said nothing.
TEST(Check, NotesRecordsAfterTheLastCountedUnit) {
    // Five records with the count byte set to 3, plus one byte: 2 × 50 + 1 = 101 bytes follow unit
    // 2, the last of units 0 to 2.
    const Bytes counted = namedUnits(3);
    Bytes grown = namedUnits(5);
    grown[0] = 3;
    grown.push_back(7);
    const std::vector<Finding> findings = data::checkGameData(asFile("equipment file", grown), {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(findings[0].problem);
    EXPECT_EQ(findings[0].where, "after unit 2");
    EXPECT_EQ(findings[0].message, "101 bytes (2 records and 1 byte of a record) follow the last "
                                   "of the 3 units the count says; the game does not read them");
    // A file whose size fits its count exactly gives no finding at all.
    EXPECT_TRUE(data::checkGameData(asFile("equipment file", counted), {}).empty());
}

TEST(Diff, TellsWhatTheGameDoesNotReadAndEveryListEnd) {
    const Bytes counted = namedUnits(3);
    Bytes grown = namedUnits(5);
    grown[0] = 3;
    // Records past the count are named by their record number and their name. Each is only in the
    // new file; the sizes are 152 and 252.
    EXPECT_EQ(data::diffEquipment(counted, grown, "a", "b").lines,
              (std::vector<std::string>{"record 3 beyond the count \"U3\": only in the new file",
                                        "record 4 beyond the count \"U4\": only in the new file",
                                        "the files have 152 and 252 bytes"}));
    Bytes cut = grown;
    // Cutting 20 bytes leaves record 4 with 30 of its 50 bytes.
    cut.resize(cut.size() - 20);
    // Offset 9 lies past the name and its end, so the unit's line speaks of bytes after the name's
    // end.
    cut[static_cast<std::size_t>(recordOffset(1) + 9)] = 'x'; // after the name "U1" and its end
    EXPECT_EQ(data::diffEquipment(grown, cut, "a", "b").lines,
              (std::vector<std::string>{"unit 1 \"U1\": after the name's end 1 byte differs, at 9",
                                        "record 4 beyond the count \"U4\": the old file holds "
                                        "50 of its 50 bytes, the new 30",
                                        "the files have 252 and 232 bytes"}));

    // List 1 holds unit 1 and then its end; every other list is only its end.
    std::vector<Slot> slots{unitSlot(1), T};
    for (int list = 2; list <= kListCount; ++list)
        slots.push_back(T);
    std::vector<Slot> oddEnd = slots;
    // Changes only list 1's end, which diff reports as the end itself changing.
    oddEnd[1] = {7, kTerminatorByte};
    EXPECT_EQ(data::diffGame(gameWithSlots(slots), gameWithSlots(oddEnd), nullptr, nullptr).lines,
              std::vector<std::string>{"Norway / Infantry: its end 255, 255 -> 7, 255"});
    Bytes longer = gameWithSlots(slots);
    // gameWithSlots' bytes stop at kTableEnd, so the added byte sits at offset kTableEnd.
    longer.push_back(0);
    EXPECT_EQ(data::diffGame(gameWithSlots(slots), longer, nullptr, nullptr).lines,
              (std::vector<std::string>{"outside the table: 1 byte differs, at " +
                                            std::to_string(kTableEnd),
                                        "the files have " + std::to_string(kTableEnd) + " and " +
                                            std::to_string(kTableEnd + 1) + " bytes"}));
}

// Whatever byte changes, and whatever is cut off or added, diff says something; and nothing for
// the same bytes.
TEST(Diff, MissesNoByte) {
    // A fixed seed makes a failing round repeat with the same changes.
    std::mt19937 random(23);
    const Bytes units = namedUnits(4);
    const Bytes game = gameWithSlots(randomTable(random));
    // Picks an offset at or after `from`. It then either XORs that byte with 1 to 255, which
    // always changes it, cuts the file there, which shortens it by at least one byte, or appends 1
    // to 120 copies of one byte.
    const auto changed = [&random](Bytes bytes, std::size_t from) {
        const std::size_t at = from + random() % (bytes.size() - from);
        switch (random() % 3) {
        case 0:
            bytes[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
            break;
        case 1:
            bytes.resize(at);
            break;
        default:
            bytes.insert(bytes.end(), 1 + random() % 120, static_cast<std::uint8_t>(random()));
        }
        return bytes;
    };
    for (int round = 0; round < 200; ++round) {
        // Starting at 2 keeps bytes 0 and 1, which hold the count.
        const Bytes otherUnits = changed(units, 2); // a count the game can read
        EXPECT_FALSE(data::diffEquipment(units, otherUnits, "a", "b").lines.empty()) << round;
        EXPECT_FALSE(data::diffEquipment(otherUnits, units, "a", "b").lines.empty()) << round;
        // Changes fall no earlier than 200 bytes before the table. Both orders are checked, so a
        // cut is also seen as an addition.
        const Bytes otherGame = changed(game, static_cast<std::size_t>(kTableOffset) - 200);
        EXPECT_FALSE(data::diffGame(game, otherGame, nullptr, nullptr).lines.empty()) << round;
        EXPECT_FALSE(data::diffGame(otherGame, game, nullptr, nullptr).lines.empty()) << round;
    }
}

} // namespace
} // namespace kavrell::test
