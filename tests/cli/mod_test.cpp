// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_of.h"
#include "gamedata/merge.h"
#include "gamedata/mod_apply.h"
#include "gamedata/mod_make.h"
#include "gamedata/mod_record.h"
#include "gamedata/mod_steps.h"
#include "support/game_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace kavrell::data {
namespace {

using test::equipmentFile;
using test::gameWithNumberedLists;
using test::unitRecord;

// Checks mods end to end. A mod is made from an original and a changed pair of equipment and game
// files, written as text and read back, then applied to an installation alone or with others in a
// load order. modOf sends every mod it makes through its text, so an applied mod is the one a
// reader of the file would get. Other cases check what making, applying and reading refuse, that a
// mod written in pieces matches the whole mod's text, and that change lines read quickly agree
// with a full reading. These three records are the base file's units 0 to 2.
const Bytes kModTank = unitRecord("Tank", {{field::kSoftAttack, 4}, {field::kCost, 10}});
const Bytes kModRifles = unitRecord("Rifles", {{field::kMove, 3}});
const Bytes kModGuns = unitRecord("Guns", {{field::kRange, 2}});
// The base equipment file every mod here is made against; it is 152 bytes long, as the refusal
// that reports an appended byte "at 152" shows.
const Bytes kModBase = equipmentFile(3, {kModTank, kModRifles, kModGuns});

// Takes the record by value, so a shared constant such as kModTank stays as it is and only the
// returned copy carries the new byte.
Bytes withByte(Bytes record, int offset, std::uint8_t byte) {
    record[static_cast<std::size_t>(offset)] = byte;
    return record;
}

// The count passed is the number of records given, so the file's unit count always agrees with the
// units it holds.
Bytes unitsOf(const std::vector<Bytes>& records) {
    return equipmentFile(static_cast<int>(records.size()), records);
}

// The game file with list 2 holding units 0 and 1 and list 5 holding unit 2; by the messages
// below, list 2 is Norway / Tank and list 5 is Norway / Artillery.
const Bytes kGame = gameWithNumberedLists({{2, {0, 1}}, {5, {2}}});

// The mod's text read back, as a player who was sent the file reads it.
Mod throughText(const Mod& mod) {
    // The label "the mod file" is the name the reading failures below begin with.
    return readMod(modText(mod), "the mod file");
}

// The game pair defaults to kGame on both sides, so a mod of equipment only still goes to makeMod
// with a game change that leaves every list as it was.
Mod modOf(const std::string& name, const Bytes& original, const Bytes& changed,
          const Bytes& originalGame = kGame, const Bytes& changedGame = kGame) {
    return throughText(
        makeMod(name, "", FileChange{original, changed}, FileChange{originalGame, changedGame}));
}

// Each mod is listed under its own name. With laterWins false, clashing changes are reported as
// conflicts rather than settled. The order vector holds pointers, so the mods must outlive the
// call.
ModApply apply(const std::vector<const Mod*>& mods, const Bytes& equipment, const Bytes& game,
               bool laterWins = false) {
    std::vector<ModInLoadOrder> order;
    for (const Mod* mod : mods)
        order.push_back({mod, mod->name});
    // Both files are passed as byte views; the ModApply returned holds its own equipment and game
    // results, which the tests dereference.
    return applyMods(order, ByteSpan(equipment), ByteSpan(game), {laterWins});
}

// Each case: an original and a changed pair of files; the mod made of them, written as text and
// read back, applied to the original gives the changed files byte for byte.
TEST(ModMake, AppliedToTheOriginalGivesTheChangedFiles) {
    // An appended unit whose values differ from every base unit, so a copy of a base unit could
    // not stand in for it.
    const Bytes heavy = unitRecord("Heavy", {{field::kSoftAttack, 12}, {field::kCost, 40}});
    // A unit that sets only a hidden field, so a field with no visible name is also carried.
    const Bytes odd = unitRecord("Odd", {{field::kHidden39, 3}});
    Bytes oddName = kModTank;
    oddName[12] = 'x'; // a byte after the name's end: carried as the name's 20 bytes
    // Each case changes either the equipment or the game lists and leaves the other as kGame or
    // kModBase, except the last, which appends a unit and puts it in lists.
    const struct {
        const char* name;
        Bytes changed;
        Bytes changedGame;
    } cases[] = {
        {"a field", unitsOf({withByte(kModTank, field::kSoftAttack, 9), kModRifles, kModGuns}),
         kGame},
        {"the cost", unitsOf({withByte(kModTank, field::kCost, 11), kModRifles, kModGuns}), kGame},
        {"a name",
         unitsOf({unitRecord("Tiger", {{field::kSoftAttack, 4}, {field::kCost, 10}}), kModRifles,
                  kModGuns}),
         kGame},
        {"bytes after a name", unitsOf({oddName, kModRifles, kModGuns}), kGame},
        {"fields of two units",
         unitsOf({withByte(kModTank, field::kHidden39, 1), kModRifles,
                  withByte(kModGuns, field::kRange, 7)}),
         kGame},
        {"appended units", unitsOf({kModTank, kModRifles, kModGuns, heavy, odd}), kGame},
        {"a unit added in a list's middle", kModBase,
         gameWithNumberedLists({{2, {0, 2, 1}}, {5, {2}}})},
        {"a unit removed, one added at the start", kModBase,
         gameWithNumberedLists({{2, {2, 1}}, {5, {2}}})},
        {"a list emptied, another filled", kModBase,
         gameWithNumberedLists({{2, {0, 1}}, {5, {}}, {168, {1, 0}}})},
        {"an appended unit in lists", unitsOf({kModTank, kModRifles, kModGuns, heavy}),
         gameWithNumberedLists({{2, {0, 3, 1}}, {5, {2}}, {7, {3}}})},
    };
    // Every case starts again from the same base, so one case's mod never meets another's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mod is made against kModBase and kGame, and the case name is used as the mod's name.
        const Mod mod = modOf(c.name, kModBase, c.changed, kGame, c.changedGame);
        // Applied to the same pair it was made against, with no other mod, nothing may clash.
        const ModApply applied = apply({&mod}, kModBase, kGame);
        // Conflicts and problems are checked before the results are dereferenced.
        EXPECT_EQ(applied.conflicts, std::vector<std::string>{});
        EXPECT_EQ(applied.problems, std::vector<std::string>{});
        EXPECT_EQ(*applied.equipment, c.changed);
        EXPECT_EQ(*applied.game, c.changedGame);
    }
}

// The three ways making a mod is refused: game bytes outside what a mod describes, equipment bytes
// after the last unit, and fewer units.
TEST(ModMake, RefusesWhatAModDoesNotCarry) {
    // Two neighbouring bytes at 100 and 101 are flipped; the message reports them as one span, "2
    // bytes, at 100 to 101".
    Bytes outside = kGame;
    outside[100] ^= 1;
    outside[101] ^= 1;
    EXPECT_EQ(errorOf([&] {
                  (void)makeMod("m", "", std::nullopt, FileChange{kGame, outside});
              }),
              "The changed game executable differs from its original where a mod carries no "
              "change (outside the purchase-list table, a list's end, the order of a list's "
              "units, or a unit twice in a list): 2 bytes, at 100 to 101. mod make refuses it; "
              "nothing was written.");
    // One byte appended to the 152-byte base sits after the last unit, so it is reported "at 152".
    Bytes after = kModBase;
    after.push_back(7);
    EXPECT_EQ(errorOf([&] {
                  (void)makeMod("m", "", FileChange{kModBase, after}, std::nullopt);
              }),
              "The changed equipment file differs from its original where a mod carries no "
              "change (after the last unit, or past the file's end): 1 byte, at 152. mod make "
              "refuses it; nothing was written.");
    // The changed file keeps only two of the three units, and making is refused before anything is
    // written.
    EXPECT_EQ(errorOf([&] {
                  (void)makeMod("m", "", FileChange{kModBase, unitsOf({kModTank, kModRifles})},
                                std::nullopt);
              }),
              "The changed equipment file has 2 units, the original 3: a mod takes no unit "
              "away. Nothing was written.");
}

// A mod of the equipment file written as the files are compared, a piece of units at a time,
// is the text of the mod made whole from the same files, byte for byte, and refuses what it
// refuses, with its message and no file left behind.
TEST(ModMake, WrittenInPiecesIsTheWholeModsText) {
    // The folder lasts for the whole test; folder.empty() clears it between cases.
    const test::TempFolder folder;
    // More units than a piece holds, every third changed, a few renamed, two appended.
    std::vector<Bytes> many;
    std::vector<Bytes> manyChanged;
    // 5000 units span more than one piece. A unit whose number is a multiple of 3 is changed: a
    // multiple of 300 is renamed (0, 300, up to 4800, 17 units), and any other multiple of 3 gets
    // Soft Attack 200. So unit 0 is renamed, unit 3 gets 200 and unit 1 is unchanged.
    for (int unit = 0; unit < 5000; ++unit) {
        const std::string name = "Unit " + std::to_string(unit);
        many.push_back(unitRecord(name, {{field::kSoftAttack, unit % 7}}));
        manyChanged.push_back(unit % 3 != 0     ? many.back()
                              : unit % 300 == 0 ? unitRecord("Renamed " + std::to_string(unit),
                                                             {{field::kSoftAttack, unit % 7}})
                                                : withByte(many.back(), field::kSoftAttack, 200));
    }
    // unit % 7 keeps each Soft Attack from 0 to 6, so the value 200 always differs from the base.
    const Bytes manyBase = unitsOf(many);
    manyChanged.push_back(unitRecord("Heavy", {{field::kCost, 40}}));
    // A name with quotes checks that the two writers escape the text alike.
    manyChanged.push_back(unitRecord("Odd \"quoted\"", {{field::kHidden39, 3}}));
    Bytes oddName = kModTank;
    oddName[12] = 'x';
    // Three bytes after the last unit. withRestChanged keeps the same three, so only a unit field
    // differs.
    Bytes withRest = kModBase;
    withRest.insert(withRest.end(), {1, 2, 3});
    Bytes withRestChanged = unitsOf({withByte(kModTank, field::kMove, 5), kModRifles, kModGuns});
    withRestChanged.insert(withRestChanged.end(), {1, 2, 3});
    // A fourth unit written where the base had its trailing bytes.
    Bytes restOverwritten = unitsOf({kModTank, kModRifles, kModGuns, kModRifles});
    // Two bytes after the last unit that the base lacks, which RefusesWhatAModDoesNotCarry shows
    // is refused.
    Bytes longerRest = kModBase;
    longerRest.insert(longerRest.end(), {7, 7});
    const struct {
        const char* name;
        Bytes original;
        Bytes changed;
        // The "no name" case sets an empty name; every other case uses this default.
        std::string modName = "Pieces";
    } cases[] = {
        {"nothing changed", kModBase, kModBase},
        {"a field", kModBase,
         unitsOf({withByte(kModTank, field::kSoftAttack, 9), kModRifles, kModGuns})},
        {"a name and bytes after a name", kModBase, unitsOf({oddName, kModRifles, kModGuns})},
        {"appended units only", kModBase, unitsOf({kModTank, kModRifles, kModGuns, kModTank})},
        {"thousands of units over several pieces", manyBase, unitsOf(manyChanged)},
        {"the same bytes after the last unit", withRest, withRestChanged},
        {"an appended unit over the bytes after the last", withRest, restOverwritten},
        {"other bytes after the last unit", kModBase, longerRest},
        {"an appended unit and other bytes after it", withRest,
         [&] {
             Bytes file = unitsOf({kModTank, kModRifles, kModGuns, kModGuns});
             file.push_back(9);
             return file;
         }()},
        {"units taken away", kModBase, unitsOf({kModTank})},
        {"no name", kModBase, kModBase, ""},
        {"no count", Bytes{1}, kModBase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying first stops a made.json or made.json.tmp from an earlier case from passing or
        // failing the checks on files left behind.
        folder.empty();
        test::writeFile("orig.eqp", c.original);
        test::writeFile("new.eqp", c.changed);
        std::string whole;
        // errorOf returns "no error" when its function throws nothing; its message otherwise.
        const std::string wholeError = errorOf([&] {
            whole = modText(*makeModOfFiles(c.modName, "made \"in pieces\"",
                                            FilePair{"orig.eqp", "new.eqp"}, std::nullopt));
        });
        std::size_t lines = 0;
        const std::string piecesError = errorOf([&] {
            // Writes straight to made.json and returns the number of lines written.
            lines = writeEquipmentModOfFiles(c.modName, "made \"in pieces\"",
                                             {"orig.eqp", "new.eqp"}, "made.json");
        });
        // The whole mod decides the expectation: where it succeeds, the piecewise writer must give
        // the same text; where it fails, the same message and no files.
        if (wholeError == "no error") {
            EXPECT_EQ(piecesError, "no error");
            EXPECT_EQ(test::readText("made.json"), whole);
            // The line count returned must match the count taken from the whole text read back.
            EXPECT_EQ(lines, writtenLineCount(readMod(whole, "the mod")));
        } else {
            EXPECT_EQ(piecesError, wholeError);
            // Neither the mod file nor its temporary name may remain after a refusal.
            EXPECT_FALSE(std::filesystem::exists("made.json"));
            EXPECT_FALSE(std::filesystem::exists("made.json.tmp"));
        }
    }
}

// An original that changes while the mod is made, after its checksum was taken, is refused: the
// mod would name a base that it was not made from.
TEST(ModMake, AnOriginalChangedWhileItIsReadIsRefused) {
    const test::TempFolder folder;
    // Both files end in the same extra byte 1, so the byte after the last unit is carried as
    // unchanged and the mod can be made.
    Bytes original = kModBase;
    original.push_back(1);
    Bytes changed = unitsOf({withByte(kModTank, field::kMove, 5), kModRifles, kModGuns});
    changed.push_back(1);
    const struct {
        const char* name;
        std::size_t at;
    } cases[] = {
        {"a unit's field", static_cast<std::size_t>(recordOffset(1) + field::kSoftAttack)},
        {"a byte after the last unit", kModBase.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again for each case, undoing the previous case's edit.
        test::writeFile("orig.eqp", original);
        test::writeFile("new.eqp", changed);
        const NamedFileInPieces originalFile = openNamedFileInPieces("orig.eqp", "original", "");
        const NamedFileInPieces changedFile = openNamedFileInPieces("new.eqp", "changed", "");
        // The files are opened and the mod object built before the edit, and written after it; the
        // edit must fall between these for the case to test a change during reading.
        const EquipmentModInPieces mod("m", "", originalFile, changedFile);
        {
            // Another program changes one byte in place, in the file that is read.
            std::fstream file("orig.eqp", std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(c.at));
            // XOR with 0x20 flips one bit, so the new byte always differs from the old one.
            file.put(static_cast<char>(original[c.at] ^ 0x20));
        }
        std::string text;
        // The output goes to a string, with a callback that does nothing.
        EXPECT_EQ(errorOf([&] { (void)mod.write(text, [] {}); }),
                  "The original equipment file changed while mod make read it. Nothing was "
                  "written; run the command again.");
    }
}

// A link left at the mod file's temporary name is refused, never written through: the file it
// points to keeps its bytes, and no link is put under the mod file's name. A leftover file there
// is replaced.
TEST(ModMake, ALinkAtTheTemporaryNameIsRefused) {
    const test::TempFolder folder;
    test::writeFile("orig.eqp", kModBase);
    test::writeFile("new.eqp",
                    unitsOf({withByte(kModTank, field::kMove, 5), kModRifles, kModGuns}));
    test::writeFile("victim.txt", Bytes{'v'});
    std::error_code linked;
    // The error-code form lets a system without link rights skip the test instead of throwing.
    std::filesystem::create_symlink("victim.txt", "made.json.tmp", linked);
    if (linked)
        GTEST_SKIP() << "no links here: " << linked.message();
    const std::string error = errorOf([] {
        (void)writeEquipmentModOfFiles("m", "", {"orig.eqp", "new.eqp"}, "made.json");
    });
    // Any refusal message is accepted; what matters is what happens to the files.
    EXPECT_NE(error, "no error");
    EXPECT_EQ(test::readFile("victim.txt"), Bytes{'v'});
    // symlink_status looks at the name itself without following it, so even a dangling link at
    // made.json would count as present.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("made.json")));
    // The link is replaced by an ordinary leftover file, which writing must replace and then leave
    // no temporary file behind.
    std::filesystem::remove("made.json.tmp");
    test::writeFile("made.json.tmp", Bytes{'x'});
    EXPECT_EQ(errorOf([] {
                  (void)writeEquipmentModOfFiles("m", "", {"orig.eqp", "new.eqp"}, "made.json");
              }),
              "no error");
    EXPECT_FALSE(std::filesystem::exists("made.json.tmp"));
}

// Three mods, each made against the base: A and C set the same field differently.
class LoadOrder : public ::testing::Test {
  protected:
    // A sets Tank's Soft Attack to 9, B sets Rifles' Move to 5, and C sets Tank's Soft Attack to
    // 7, so A and C clash on one field and B touches neither.
    const Mod a = modOf("A", kModBase,
                        unitsOf({withByte(kModTank, field::kSoftAttack, 9), kModRifles, kModGuns}));
    const Mod b =
        modOf("B", kModBase, unitsOf({kModTank, withByte(kModRifles, field::kMove, 5), kModGuns}));
    const Mod c = modOf("C", kModBase,
                        unitsOf({withByte(kModTank, field::kSoftAttack, 7), kModRifles, kModGuns}));
};

TEST_F(LoadOrder, CleanConflictingAndLaterWins) {
    const struct {
        const char* name;
        std::vector<const Mod*> mods;
        bool laterWins;
        // Left empty where a conflict remains, since no result is compared then.
        Bytes expected; // when there is no conflict left
        // Each conflict names the unit, the field, the base value and each mod's new value in load
        // order.
        std::vector<std::string> conflicts;
        // With laterWins, the conflict is instead reported as settled for the mod later in the
        // order.
        std::vector<std::string> resolved;
    } cases[] = {
        {"clean",
         {&a, &b},
         false,
         unitsOf({withByte(kModTank, field::kSoftAttack, 9), withByte(kModRifles, field::kMove, 5),
                  kModGuns}),
         {},
         {}},
        {"conflicting",
         {&a, &b, &c},
         false,
         {},
         {"unit 0 \"Tank\": Soft Attack 4 -> A 9, C 7"},
         {}},
        {"later wins",
         {&a, &b, &c},
         true,
         unitsOf({withByte(kModTank, field::kSoftAttack, 7), withByte(kModRifles, field::kMove, 5),
                  kModGuns}),
         {},
         {"resolved for C, later in the load order: unit 0 \"Tank\": Soft Attack 4 -> A 9, C 7"}},
        {"later wins, the other order",
         {&c, &b, &a},
         true,
         unitsOf({withByte(kModTank, field::kSoftAttack, 9), withByte(kModRifles, field::kMove, 5),
                  kModGuns}),
         {},
         {"resolved for A, later in the load order: unit 0 \"Tank\": Soft Attack 4 -> C 7, A 9"}},
    };
    // In "the other order" the order is C, B, A, so A is later and Tank ends with 9 instead of 7.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ModApply applied = apply(test.mods, kModBase, kGame, test.laterWins);
        EXPECT_EQ(applied.conflicts, test.conflicts);
        EXPECT_EQ(applied.resolved, test.resolved);
        // When a conflict remains, the equipment result is not compared.
        if (test.conflicts.empty()) {
            EXPECT_EQ(*applied.equipment, test.expected);
        }
    }
}

TEST_F(LoadOrder, AModMadeAgainstAnotherBaseNamesTheConflicts) {
    // The installation differs from the base: Tank has Soft Attack 5, not 4, and the file ends
    // before Guns. B's change to Rifles still finds its old value 3, so only A and G conflict.
    const Bytes installed = unitsOf({withByte(kModTank, field::kSoftAttack, 5), kModRifles});
    const Mod g =
        modOf("G", kModBase, unitsOf({kModTank, kModRifles, withByte(kModGuns, field::kRange, 3)}));
    const ModApply applied = apply({&a, &b, &g}, installed, kGame);
    EXPECT_EQ(applied.conflicts,
              (std::vector<std::string>{
                  "A line 10: unit 0 \"Tank\": Soft Attack is 5 in the installation, neither the "
                  "mod's old value 4 nor its new 9",
                  "G line 10: unit 2 \"Guns\" is not in the equipment file, which has 2 units"}));
    // Three notes are expected; only their count is checked.
    EXPECT_EQ(applied.notes.size(), 3u);
}

TEST(ModApply, ListsMergeAsSetsAcrossTheMods) {
    // Adds unit 2 to list 2.
    const Mod addGuns =
        modOf("add", kModBase, kModBase, kGame, gameWithNumberedLists({{2, {0, 1, 2}}, {5, {2}}}));
    // Takes unit 0 out of list 2 and adds unit 0 to list 5.
    const Mod dropTank =
        modOf("drop", kModBase, kModBase, kGame, gameWithNumberedLists({{2, {1}}, {5, {2, 0}}}));
    // The lists merge as sets: list 2 gains 2 and loses 0, giving {1, 2}; list 5 gains 0, giving
    // {2, 0}.
    ModApply both = apply({&addGuns, &dropTank}, kModBase, kGame);
    EXPECT_EQ(both.conflicts, std::vector<std::string>{});
    EXPECT_EQ(*both.game, gameWithNumberedLists({{2, {1, 2}}, {5, {2, 0}}}));

    // The same unit added to list 5 by one mod and taken out by another.
    const Mod addToFive =
        modOf("five", kModBase, kModBase, kGame, gameWithNumberedLists({{2, {0, 1}}, {5, {2, 1}}}));
    // nofive is made against a game in which list 5 already holds unit 1. It takes unit 1 out and
    // adds unit 2 to list 2, so list 5's unit 1 is added by one mod and removed by the other.
    const Mod dropFromFive =
        modOf("nofive", kModBase, kModBase, gameWithNumberedLists({{2, {0, 1}}, {5, {2, 1}}}),
              gameWithNumberedLists({{2, {0, 1, 2}}, {5, {2}}}));
    EXPECT_EQ(
        apply({&addToFive, &dropFromFive}, kModBase, kGame).conflicts,
        std::vector<std::string>{"Norway / Artillery: unit 1 added by five, removed by nofive"});
    // With laterWins, nofive, the later mod, decides list 5, leaving {2}. Its addition to list 2
    // does not clash and gives {0, 1, 2}.
    const ModApply later = apply({&addToFive, &dropFromFive}, kModBase, kGame, true);
    EXPECT_EQ(later.conflicts, std::vector<std::string>{});
    EXPECT_EQ(*later.game, gameWithNumberedLists({{2, {0, 1, 2}}, {5, {2}}}));
}

// Two mods of one base applied in order give what merge gives of the two changed versions.
TEST(ModApply, TwoModsGiveWhatMergeGives) {
    const Bytes heavy = unitRecord("Heavy", {{field::kSoftAttack, 12}});
    const Bytes ours = unitsOf({withByte(kModTank, field::kSoftAttack, 9), kModRifles, kModGuns});
    // Ours also puts unit 2 into list 2.
    const Bytes oursGame = gameWithNumberedLists({{2, {0, 1, 2}}, {5, {2}}});
    const Bytes theirs =
        unitsOf({kModTank, withByte(kModRifles, field::kMove, 5), kModGuns, heavy});
    // Theirs appends Heavy as unit 3, replaces list 5's unit 2 by unit 3, and fills list 7 with
    // units 3 and 0.
    const Bytes theirsGame = gameWithNumberedLists({{2, {0, 1}}, {5, {3}}, {7, {3, 0}}});
    const Mod first = modOf("first", kModBase, ours, kGame, oursGame);
    const Mod second = modOf("second", kModBase, theirs, kGame, theirsGame);
    const ModApply applied = apply({&first, &second}, kModBase, kGame);
    ASSERT_EQ(applied.conflicts, std::vector<std::string>{});

    const EquipmentMerge merged =
        mergeEquipment({{kModBase, "BASE"}, {ours, "OURS"}, {theirs, "THEIRS"}}, {});
    const FileMerge mergedGame =
        mergeGame({{kGame, "BASE"}, {oursGame, "OURS"}, {theirsGame, "THEIRS"}}, {}, &merged);
    EXPECT_EQ(*applied.equipment, merged.merged);
    EXPECT_EQ(*applied.game, mergedGame.merged);
}

TEST(ModApply, AppendedUnitsFollowTheLastUnitRenumberedWithTheirLists) {
    const Bytes heavy = unitRecord("Heavy", {{field::kSoftAttack, 12}});
    const Bytes light = unitRecord("Light", {{field::kSoftAttack, 2}});
    // Both mods append a new unit at index 3: first appends Heavy and puts it in list 2, second
    // appends Light and puts it first in list 5.
    const Mod first = modOf("first", kModBase, unitsOf({kModTank, kModRifles, kModGuns, heavy}),
                            kGame, gameWithNumberedLists({{2, {0, 1, 3}}, {5, {2}}}));
    const Mod second = modOf("second", kModBase, unitsOf({kModTank, kModRifles, kModGuns, light}),
                             kGame, gameWithNumberedLists({{2, {0, 1}}, {5, {3, 2}}}));
    // Applied in this order, Heavy keeps index 3 and Light follows it as unit 4, so second's list
    // 5 entry 3 must become 4, giving {4, 2}.
    const ModApply applied = apply({&first, &second}, kModBase, kGame);
    EXPECT_EQ(applied.conflicts, std::vector<std::string>{});
    EXPECT_EQ(*applied.equipment, unitsOf({kModTank, kModRifles, kModGuns, heavy, light}));
    EXPECT_EQ(*applied.game, gameWithNumberedLists({{2, {0, 1, 3}}, {5, {4, 2}}}));
}

TEST(ModApply, RefusesWhatWouldNotFitOrNotPassCheck) {
    // Adds a list 9 holding units 0, 1 and 2, which needs three slots.
    const Mod three = modOf("three", kModBase, kModBase, kGame,
                            gameWithNumberedLists({{2, {0, 1}}, {5, {2}}, {9, {0, 1, 2}}}));
    // An installation whose lists leave two slots free: the mod's three units do not fit.
    const int free = 2;
    // Two full lists of unit 0 plus list 102 fill the table. rest takes away the list ends
    // (kListCount), the three units already in lists 2 and 5, the free slots and the two full
    // lists, so exactly two slots stay free and the mod's three units need one more, 621 against
    // 620.
    const std::vector<int> filler(kMaxListUnits, 0);
    const std::vector<int> rest(kSlotCount - kListCount - 3 - free - 2 * kMaxListUnits, 0);
    const ModApply crowded = apply(
        {&three}, kModBase,
        gameWithNumberedLists({{2, {0, 1}}, {5, {2}}, {100, filler}, {101, filler}, {102, rest}}));
    EXPECT_EQ(crowded.problems,
              std::vector<std::string>{
                  "the lists need 621 slots with their ends, but the table has 620"});
    // A list that would name a unit the equipment file does not have.
    const ModApply missing = apply({&three}, unitsOf({kModTank, kModRifles}), kGame);
    EXPECT_EQ(missing.problems,
              std::vector<std::string>{"Norway / Fighter: unit 2 is not in the equipment file, "
                                       "which would have 2 units"});
}

// The record of an apply names each unit as the file held it, whatever name the mod gave it:
// the mod's name is taken as it is only where the file holds it, in ASCII, and ends there.
TEST(ModApply, TheRecordNamesUnitsAsTheFileHeldThem) {
    // Pairs of the name the file holds and the name the mod gives, including a prefix, a longer
    // name, another name, empty names, a 20-byte name, a Latin-1 byte against its UTF-8 form, and
    // a name with a byte after a NUL.
    const struct {
        std::string inFile; // raw bytes, up to 20
        std::string given;
    } cases[] = {
        {"Tank", "Tank"},
        {"Tank", "Tan"},
        {"Tank", "Tanks"},
        {"Tank", "Rifles"},
        {"Tank", ""},
        {"", "Tank"},
        {"Panzerkampfwagen IV!", "Panzerkampfwagen IV!"},
        {"Panzerkampfwagen IV!", "Panzerkampfwagen IV"},
        {"Gr\xFC"
         "n",
         "Gr\xFC"
         "n"},
        {"Gr\xFC"
         "n",
         "Gr\xC3\xBC"
         "n"},
        {"Tank", std::string("Tank\0x", 6)},
    };
    // The field is looked up by its name in the mod text and dereferenced directly.
    const RecordField* softAttack = *fieldNamed("Soft Attack");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inFile + " / " + c.given);
        const Bytes record = unitRecord(c.inFile, {{field::kSoftAttack, 4}});
        const Bytes file = unitsOf({record});
        // The mod is built directly, not read from text, so its change can carry a name that
        // reading would not give; it has no base, a unit count of 1 and no game part.
        Mod mod{"M", "", ModEquipment{std::nullopt, 1, {}, {}}, std::nullopt};
        const std::uint8_t before = 4;
        const std::uint8_t after = 9;
        mod.equipment->changes.push_back({0, c.given, softAttack, FieldBytes(ByteSpan(&before, 1)),
                                          FieldBytes(ByteSpan(&after, 1)), 1});
        // The mod is listed under the name "m", and the call gets no game file.
        const ModApply applied = applyMods({{&mod, "m"}}, ByteSpan(file), std::nullopt, {});
        ASSERT_EQ(applied.written.size(), 1U);
        ASSERT_EQ(applied.written[0].equipment->changes.size(), 1U);
        // The written record must carry the name decoded from the file's record, whatever the mod
        // gave.
        EXPECT_EQ(applied.written[0].equipment->changes[0].unitName, decodeName(recordAt(file, 0)));
    }
}

// Hand-broken mod files: each refused naming its line and key.
TEST(ModFile, RefusesWhatIsNotItsShapeNamingTheLineAndKey) {
    const std::string good = modText(modOf(
        "A", kModBase, unitsOf({withByte(kModTank, field::kSoftAttack, 9), kModRifles, kModGuns}),
        kGame, gameWithNumberedLists({{2, {0, 1, 2}}, {5, {2}}})));
    // Only the first match is replaced.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"not JSON", replaced("\"new\":9}", "\"new\":9"), "the mod file line 11 is not JSON: "},
        {"another version", replaced("\"version\": 1", "\"version\": 2"),
         "the mod file line 3, key \"version\": version 2 is not known: this kavrell-data reads "
         "mod files of version 1; nothing was written."},
        {"another format", replaced("kavrell-data mod\"", "other\""),
         "the mod file line 2, key \"format\": \"other\" is not \"kavrell-data mod\": this is no "
         "mod file; nothing was written."},
        {"a value out of range", replaced("\"new\":9", "\"new\":300"),
         "the mod file line 10, key \"new\": 300 is not a whole number from 0 to 255; nothing was "
         "written."},
        {"a cost no byte holds",
         replaced("\"new\":9",
                  "\"new\":9}, {\"unit\":1,\"name\":\"R\",\"field\":\"Cost\",\"old\":0,\"new\":13"),
         "the mod file line 10, key \"new\": 13 is not a cost the file can hold: costs are stored "
         "as multiples of 12; nothing was written."},
        {"a unit beyond the base", replaced("{\"unit\":0,", "{\"unit\":3,"),
         "the mod file line 10, key \"unit\": 3 is not a whole number from 0 to 2; nothing was "
         "written."},
        {"an unknown field", replaced("\"Soft Attack\"", "\"Softness\""),
         "the mod file line 10, key \"field\": \"Softness\" is no field of a unit; nothing was "
         "written."},
        {"a base too small for its units", replaced("\"size\":152", "\"size\":151"),
         "the mod file line 8, key \"units\": a base of 151 bytes cannot hold 3 units; nothing "
         "was written."},
        {"a checksum that is none", replaced("\"xxh128\":\"", "\"xxh128\":\"g"),
         "the mod file line 7, key \"xxh128\": "},
        {"a list out of range", replaced("\"list\":2,", "\"list\":169,"),
         "the mod file line 17, key \"list\": 169 is not a whole number from 1 to 168; nothing "
         "was written."},
        {"a list's country that is not its own",
         replaced("\"country\":\"Norway\"", "\"country\":\"Greece\""),
         "the mod file line 17, key \"country\": list 2 is Norway / Tank, not a list of "
         "Greece; nothing was written."},
        {"an unknown key", replaced("\"name\": \"A\"", "\"name\": \"A\", \"extra\": 1"),
         "the mod file line 4, key \"extra\": no such key belongs here; nothing was written."},
        {"a missing key", replaced("\"old\":4,", ""),
         "the mod file line 10, key \"changes\": the key \"old\" is missing; nothing was written."},
    };
    // Each broken text is read with the same label as a good one, so messages begin "the mod file
    // line".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = errorOf([&] { (void)readMod(c.text, "the mod file"); });
        // Only the start is compared, so messages that go on with parser or checksum text still
        // match.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

// What a reading of a mod file gives: its text written back and each change's line, or the
// message it fails with.
std::string modReadingOf(const std::string& text, ChangeReading reading) {
    try {
        const Mod mod = readMod(text, "the mod file", reading);
        std::string said = modText(mod);
        // Every mod read here carries an equipment part.
        for (const FieldChange& change : mod.equipment->changes)
            said += " " + std::to_string(change.line);
        return said;
    } catch (const Failure& failure) {
        return failure.what();
    }
}

// Returns the record written back as text, or the failure message.
std::string recordReadingOf(const std::string& text, ChangeReading reading) {
    try {
        return recordText(readModRecord(text, "the record", reading));
    } catch (const Failure& failure) {
        return failure.what();
    }
}

// How many change lines the quick reading takes without values.
std::size_t changeLinesTaken(const std::string& text, bool inRecord) {
    ChangeLines taken;
    try {
        // The Quickest reading fills taken with the change lines it took without reading their
        // values.
        const JsonPlaces json(text, "t", JsonPlaces::Reading::Quickest, &taken);
        // When the parser read the text, no line was taken quickly.
        if (json.readByParser())
            return 0;
        JsonPlaces::Node holder = json.root();
        // In a record, the mod is the first element of "mods"; in a mod file it is the root.
        if (inRecord)
            holder = json.elements(json.member(holder, "mods")).front();
        const JsonPlaces::Node equipment = json.member(holder, "equipment");
        // The count of change lines taken for this mod's changes array.
        return taken.of(*json.member(equipment, "changes").value).size();
    } catch (const Failure&) {
        return 0;
    }
}

// The middle of a mod's three change lines given in other forms, some unusual, some wrong: the
// lines taken without values read as the values read them, to the same mod and lines or the
// same message, in a mod file and in the record of applied mods.
TEST(ModFile, ChangeLinesTakenReadAsTheValuesReadThem) {
    // Three changes on units 0, 1 and 2; the middle one, Rifles' Move 3 to 5, is written exactly
    // as usual.
    const Mod mod = modOf(
        "A", kModBase,
        unitsOf({withByte(kModTank, field::kSoftAttack, 9), withByte(kModRifles, field::kMove, 5),
                 withByte(kModGuns, field::kRange, 6)}));
    const std::string usual = R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":5})";
    // The copy put into the record has both of its bases cleared.
    Mod written = mod;
    written.equipment->base.reset();
    written.game->base.reset();
    // One mod file and one record of a single applied mod, each holding the usual line once.
    const std::string texts[] = {
        modText(mod),
        recordText({{{written, std::string(32, 'a'), "2026-12-14T00:00:00Z"}}, {}, {}}),
    };
    const struct {
        const char* what;
        std::string line;
        std::size_t taken; // lines taken without values: 0 where the parser reads the text
        // taken is 3 where every change line was taken quickly, 2 where the middle one was left to
        // the value reading, and 0 where the parser read the whole text. For example, ten digits
        // give 2 but nine give 3. reads says whether reading succeeds.
        bool reads;
    } cases[] = {
        {"the usual line", usual, 3, true},
        {"a name in UTF-8 without escapes",
         "{\"unit\":1,\"name\":\"Gro\xC3\x9F "
         "\xE2\x82\xAC\",\"field\":\"Move\",\"old\":3,\"new\":5}",
         3, true},
        {"escapes in the name",
         R"({"unit":1,"name":"R\"i\\f\/l\tes","field":"Move","old":3,"new":5})", 2, true},
        {"a \\u escape in the field",
         R"({"unit":1,"name":"Rifles","field":"Mo\u0076e","old":3,"new":5})", 0, true},
        {"keys in another order", R"({"new":5,"old":3,"field":"Move","name":"Rifles","unit":1})", 2,
         true},
        {"spaces between",
         R"({ "unit": 1, "name": "Rifles", "field": "Move", "old": 3, "new": 5 })", 2, true},
        {"a line break inside",
         "{\"unit\":1,\n\"name\":\"Rifles\",\"field\":\"Move\",\"old\":3,\"new\":5}", 2, true},
        {"an empty name", R"({"unit":1,"name":"","field":"Move","old":3,"new":5})", 3, true},
        {"the largest cost", R"({"unit":1,"name":"Rifles","field":"Cost","old":0,"new":3060})", 3,
         true},
        {"a unit past the base's", R"({"unit":3,"name":"Rifles","field":"Move","old":3,"new":5})",
         3, false},
        {"a value past a byte's", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":256})",
         3, false},
        {"a cost past the largest",
         R"({"unit":1,"name":"Rifles","field":"Cost","old":0,"new":3072})", 3, false},
        {"a cost no byte holds", R"({"unit":1,"name":"Rifles","field":"Cost","old":0,"new":13})", 3,
         false},
        {"the same old and new", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":3})", 3,
         false},
        {"an unknown field", R"({"unit":1,"name":"Rifles","field":"Moves","old":3,"new":5})", 3,
         false},
        {"the name given as numbers",
         R"({"unit":1,"name":"Rifles","field":"Name","old":3,"new":5})", 3, false},
        {"the name given as texts",
         R"({"unit":1,"name":"Rifles","field":"Name","old":"Rifles","new":"Guns"})", 2, true},
        {"a field changed twice",
         R"({"unit":0,"name":"Tank","field":"Soft Attack","old":4,"new":9})", 3, false},
        {"a key given twice",
         R"({"unit":1,"unit":1,"name":"Rifles","field":"Move","old":3,"new":5})", 0, true},
        {"a key too many", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":5,"x":1})", 2,
         false},
        {"a key missing", R"({"unit":1,"name":"Rifles","field":"Move","new":5})", 2, false},
        {"a leading zero", R"({"unit":01,"name":"Rifles","field":"Move","old":3,"new":5})", 0,
         false},
        {"ten digits", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":1234567890})", 2,
         false},
        {"nine digits", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":123456789})", 3,
         false},
        {"a minus", R"({"unit":1,"name":"Rifles","field":"Move","old":-3,"new":5})", 2, false},
        {"minus zero", R"({"unit":-0,"name":"Rifles","field":"Move","old":3,"new":5})", 2, true},
        {"a fraction", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":5.0})", 0, false},
        {"an exponent", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":5e0})", 0, false},
        {"a number in quotes", R"({"unit":"1","name":"Rifles","field":"Move","old":3,"new":5})", 2,
         false},
        {"a control character in the name",
         "{\"unit\":1,\"name\":\"Ri\x01"
         "fles\",\"field\":\"Move\",\"old\":3,\"new\":5}",
         0, false},
        {"no UTF-8 in the name",
         "{\"unit\":1,\"name\":\"Ri\xC0\xAF\",\"field\":\"Move\",\"old\":3,\"new\":5}", 0, false},
        {"not ended", R"({"unit":1,"name":"Rifles","field":"Move","old":3,"new":5)", 0, false},
        {"a number", "1", 2, false},
    };
    for (const std::string& text : texts) {
        // The record is told apart from the mod file by address: only texts[0] is the mod file.
        const bool inRecord = &text != &texts[0];
        // The usual line must appear exactly in both texts, or the replacement below would change
        // nothing.
        const std::size_t at = text.find(usual);
        ASSERT_NE(at, std::string::npos);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inRecord ? " in the record" : " in a mod file"));
            // A fresh copy of the text is changed for each case, so cases never stack.
            const std::string changed = std::string(text).replace(at, usual.size(), c.line);
            EXPECT_EQ(changeLinesTaken(changed, inRecord), c.taken);
            // Both readers have the same signature, so one of them is chosen by kind of text.
            const auto reading = inRecord ? recordReadingOf : modReadingOf;
            const std::string taking = reading(changed, ChangeReading::TakingLines);
            // Taking lines quickly must give the same mod and lines, or the same message, as
            // reading every value.
            EXPECT_EQ(taking, reading(changed, ChangeReading::ValuesOnly));
            // A refusal is told by its closing words "nothing was written"; a successful reading
            // never contains them.
            EXPECT_EQ(taking.find("nothing was written") == std::string::npos, c.reads) << taking;
        }
    }
}

} // namespace
} // namespace kavrell::data
