// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data's mod apply and mod remove, killed at many moments, and the states a write cut
// short leaves where no byte is written: the record of applied mods names a mod exactly when
// the game files, once their next writer has settled them, hold what the mod wrote.
#include "gamedata/mod_install.h"
#include "gamedata/mod_make.h"
#include "gamedata/mod_steps.h"
#include "platform/failure.h"
#include "platform/writer_lock.h"
#include "support/child_process.h"
#include "support/game_files.h"
#include "support/trials.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// An installation of 40 units and a mod "Sharper" of both files: every unit's Soft Attack one
// higher, and unit 1 put into list 2.
struct ModdedInstall {
    Bytes equipment;
    Bytes game = gameWithNumberedLists({{2, {0}}});
    Bytes moddedEquipment;
    Bytes moddedGame = gameWithNumberedLists({{2, {0, 1}}});
    data::InstallationPaths paths{"kv.eqp", "kv.exe", data::recordBeside("kv.exe")};

    ModdedInstall() {
        std::vector<Bytes> units;
        std::vector<Bytes> sharper;
        for (int unit = 0; unit < 40; ++unit) {
            const auto attack = static_cast<std::uint8_t>(unit);
            units.push_back(unitRecord("U" + std::to_string(unit), {{field::kSoftAttack, attack}}));
            sharper.push_back(unitRecord("U" + std::to_string(unit),
                                         {{field::kSoftAttack, std::uint8_t(attack + 1)}}));
        }
        equipment = equipmentFile(40, units);
        moddedEquipment = equipmentFile(40, sharper);
        const std::string text =
            data::modText(data::makeMod("Sharper", "", data::FileChange{equipment, moddedEquipment},
                                        data::FileChange{game, moddedGame}));
        writeFile("sharper.json", Bytes(text.begin(), text.end()));
    }

    // The installation as it was, with no record, no prepared record and no original kept.
    void reset() const {
        writeFile("kv.eqp", equipment);
        writeFile("kv.exe", game);
        for (const std::string& name : {paths.record, data::preparedRecordOf(paths.record),
                                        std::string("kv.eqp.orig"), std::string("kv.exe.orig")})
            fs::remove(name);
    }

    [[nodiscard]] std::vector<std::string> recordedNames() const {
        std::vector<std::string> names;
        for (const data::AppliedMod& mod : data::readRecordAt(paths).mods)
            names.push_back(mod.written.name);
        return names;
    }

    // The files as they were and no mod recorded, or the mod's files and the mod recorded once.
    [[nodiscard]] bool old() const {
        return readFile("kv.eqp") == equipment && readFile("kv.exe") == game &&
               recordedNames().empty();
    }
    [[nodiscard]] bool modded() const {
        return readFile("kv.eqp") == moddedEquipment && readFile("kv.exe") == moddedGame &&
               recordedNames() == std::vector<std::string>{"Sharper"};
    }
};

// The write child's mod command, ended at once after `mark` bytes; what it said.
ChildProcess::Ending modCommandInChild(long long mark, const std::vector<std::string>& arguments,
                                       std::string* said) {
    std::vector<std::string> all{std::to_string(mark)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ChildProcess child(programBesideTests(KAVRELL_WRITE_CHILD), all, "child.out");
    const ChildProcess::Ending ending = child.wait();
    const Bytes text = readFile("child.out");
    said->assign(text.begin(), text.end());
    return ending;
}

const std::vector<std::string> kApply{"mod-apply", "sharper.json", "kv.eqp", "kv.exe"};
const std::vector<std::string> kRemove{"mod-remove", "Sharper", "kv.eqp", "kv.exe"};

// The tests' own writer on both game files, which writes nothing of its own: it settles what a
// write cut short left.
void settleBothFiles() {
    ChildProcess writer(programBesideTests(KAVRELL_WRITE_CHILD),
                        {"1000000000000", "apply-together", "kv.eqp", "kv.eqp", "kv.exe", "kv.exe"},
                        "writer.out");
    const ChildProcess::Ending ending = writer.wait();
    const Bytes text = readFile("writer.out");
    EXPECT_EQ(ending.status, 0) << std::string(text.begin(), text.end());
}

// Marks spread over a whole write of `total` bytes: every byte in a full trial, else 12 (each
// mark runs three programs, a second each under Wine).
std::vector<long long> killMarks(long long total) {
    std::vector<long long> marks;
    const long long sampled = 12;
    for (long long k = 0; k < (fullTrials() ? total : sampled); ++k)
        marks.push_back(fullTrials() ? k : total * k / sampled);
    return marks;
}

long long bytesWritten(const std::string& said) {
    return std::stoll(said.substr(said.find("wrote ") + 6));
}

TEST(ModKilled, ApplyLeavesTheModRecordedExactlyWhenTheFilesHoldIt) {
    const TempFolder folder;
    const ModdedInstall install;
    install.reset();
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    ASSERT_TRUE(install.modded()) << said;
    const long long total = bytesWritten(said);

    int old = 0;
    int applyingFirst = 0;
    for (const long long mark : killMarks(total)) {
        install.reset();
        ASSERT_TRUE(modCommandInChild(mark, kApply, &said).killed) << mark << ": " << said;
        // Every other kill, the apply itself is the next writer of the files.
        if (mark % 2 == 0) {
            settleBothFiles();
            EXPECT_TRUE(install.old() || install.modded())
                << "killed after byte " << mark << " of " << total << ": the record names "
                << install.recordedNames().size() << " mods";
            old += install.old();
        } else {
            ++applyingFirst;
        }
        // Applied again, at once, the mod is in the files and in the record once.
        ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
        EXPECT_TRUE(install.modded())
            << "applied again after a kill at byte " << mark << ": " << said;
    }
    EXPECT_GT(applyingFirst, 0);
    EXPECT_GT(old, 0);
    std::cout << killMarks(total).size() << " kills of a mod apply (" << total
              << " bytes written): " << old << " left the installation as it was\n";
}

TEST(ModKilled, RemoveLeavesTheModRecordedExactlyWhenTheFilesHoldIt) {
    const TempFolder folder;
    const ModdedInstall install;
    const auto applyWhole = [&] {
        install.reset();
        std::string said;
        ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
        ASSERT_TRUE(install.modded()) << said;
    };
    applyWhole();
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kRemove, &said).killed) << said;
    ASSERT_TRUE(install.old()) << said;
    const long long total = bytesWritten(said);

    int removed = 0;
    for (const long long mark : killMarks(total)) {
        applyWhole();
        ASSERT_TRUE(modCommandInChild(mark, kRemove, &said).killed) << mark << ": " << said;
        settleBothFiles();
        EXPECT_TRUE(install.old() || install.modded())
            << "killed after byte " << mark << " of " << total << ": the record names "
            << install.recordedNames().size() << " mods";
        removed += install.old();
    }
    EXPECT_GT(total, 0);
    std::cout << killMarks(total).size() << " kills of a mod remove (" << total
              << " bytes written): " << removed << " took the mod out\n";
}

// Between the last byte of the game files and the naming of the record no byte is written, so
// the kills above cannot stop a write there: the states it leaves are made by hand. The record
// prepared is the one read only where the files hold exactly what it says.
TEST(ModKilled, APreparedRecordCountsOnlyWhereTheFilesHoldWhatItSays) {
    const TempFolder folder;
    const ModdedInstall install;
    install.reset();
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    const Bytes prepared = readFile(install.paths.record);

    struct Case {
        const char* name;
        bool filesModded;
        bool editedSince; // one byte of the equipment file changed after the write
        bool truncated;   // the prepared record cut short
        bool recorded;
        bool moddedAfterApply; // files and record, once the mod is applied again
    };
    const Case cases[] = {
        {"files written, record not yet named", true, false, false, true, true},
        {"record prepared, files not written", false, false, false, false, true},
        // Refused: another program changed a field the mod writes.
        {"files written, then changed by another program", true, true, false, false, false},
        // The files hold the mod, which is then said to change nothing, and not recorded.
        {"prepared record damaged", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install.reset();
        Bytes equipment = c.filesModded ? install.moddedEquipment : install.equipment;
        if (c.editedSince)
            equipment[recordOffset(3) + field::kSoftAttack] ^= 0x40;
        writeFile("kv.eqp", equipment);
        writeFile("kv.exe", c.filesModded ? install.moddedGame : install.game);
        writeFile(data::preparedRecordOf(install.paths.record),
                  c.truncated ? Bytes(prepared.begin(), prepared.begin() + 100) : prepared);
        EXPECT_EQ(install.recordedNames().size(), c.recorded ? 1U : 0U);

        // The next apply names the prepared record where it counts, and removes it where it
        // does not.
        ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
        EXPECT_FALSE(fs::exists(data::preparedRecordOf(install.paths.record)));
        EXPECT_EQ(install.modded(), c.moddedAfterApply) << said;
    }
}

// A write into both files stopped between removing their two journals, which no kill above can
// stop at, made by hand: the files hold the mod, and the first file's journal, which keeps
// nothing, is left. A writer of only the other file must keep the mod recorded. A journal there
// that keeps something, or anything else at its name, stays as it is, and so does the file.
TEST(ModKilled, AJournalLeftBetweenTheTwoRemovalsKeepsTheModRecorded) {
    const TempFolder folder;
    const ModdedInstall install;
    install.reset();
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    const long long total = bytesWritten(said);
    // Another mod, of the executable alone: unit 2 put into list 2.
    const Bytes listedGame = gameWithNumberedLists({{2, {0, 1, 2}}});
    const std::string listed = data::modText(data::makeMod(
        "Listed", "", std::nullopt, data::FileChange{install.moddedGame, listedGame}));
    writeFile("listed.json", Bytes(listed.begin(), listed.end()));
    Bytes edited = install.moddedEquipment;
    edited[recordOffset(3) + field::kSoftAttack] ^= 0x40;

    enum class Left { Journal, FileEditedSince, LinkAtJournal };
    const struct {
        const char* name;
        Left left;
        std::vector<std::string> recorded; // empty: not checked
    } cases[] = {
        {"the journal, which keeps nothing", Left::Journal, {"Sharper", "Listed"}},
        {"the journal, the file edited since", Left::FileEditedSince, {"Listed"}},
        {"a link at the journal's name", Left::LinkAtJournal, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.reset();
        // Killed before the last byte of the second file, with both journals standing; then the
        // write finished by hand up to its removal of the second file's journal.
        ASSERT_TRUE(modCommandInChild(total - 1, kApply, &said).killed) << said;
        ASSERT_TRUE(fs::exists("kv.eqp.journal") && fs::exists("kv.exe.journal"));
        const Bytes equipment = c.left == Left::FileEditedSince ? edited : install.moddedEquipment;
        writeFile("kv.eqp", equipment);
        writeFile("kv.exe", install.moddedGame);
        fs::remove("kv.exe.journal");
        const Bytes journal = readFile("kv.eqp.journal");
        if (c.left == Left::LinkAtJournal) {
            fs::remove("kv.eqp.journal");
            writeFile("victim.txt", Bytes{'v'});
            std::error_code linked;
            fs::create_symlink("victim.txt", "kv.eqp.journal", linked);
            if (linked) {
                std::cout << "no links here: " << linked.message() << "\n";
                continue;
            }
        }
        EXPECT_TRUE(install.recordedNames().empty()); // not settled yet

        ASSERT_FALSE(
            modCommandInChild(1LL << 40, {"mod-apply", "listed.json", "kv.eqp", "kv.exe"}, &said)
                .killed)
            << said;
        if (!c.recorded.empty()) {
            EXPECT_EQ(install.recordedNames(), c.recorded) << said;
        }
        EXPECT_EQ(readFile("kv.eqp"), equipment);
        EXPECT_EQ(readFile("kv.exe"), listedGame);
        switch (c.left) {
        case Left::Journal:
            EXPECT_FALSE(fs::exists("kv.eqp.journal"));
            break;
        case Left::FileEditedSince:
            EXPECT_EQ(readFile("kv.eqp.journal"), journal);
            break;
        case Left::LinkAtJournal:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status("kv.eqp.journal")));
            EXPECT_EQ(readFile("victim.txt"), Bytes{'v'});
            fs::remove("kv.eqp.journal");
            break;
        }
    }
}

// A prepared record is only ever settled while no writer holds the game files: a write of mods
// that is running keeps its own, even when it does not yet count.
TEST(ModKilled, APreparedRecordOfAWriteRunningNowIsLeftToIt) {
    const TempFolder folder;
    const ModdedInstall install;
    install.reset();
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    const Bytes prepared = readFile(install.paths.record);
    install.reset();
    const std::string preparedPath = data::preparedRecordOf(install.paths.record);
    writeFile(preparedPath, prepared); // the files not written yet: it does not count
    {
        const std::optional<WriterLock> running = WriterLock::tryTake("kv.eqp", "kv.eqp");
        ASSERT_TRUE(running);
        EXPECT_EQ(modCommandInChild(1LL << 40, kApply, &said).status, 2) << said; // refused
        EXPECT_NE(said.find("another"), std::string::npos) << said;
        EXPECT_EQ(readFile(preparedPath), prepared);
        EXPECT_TRUE(install.old());
    }
    // Once no writer holds them, the next write of mods removes it and applies the mod.
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    EXPECT_FALSE(fs::exists(preparedPath));
    EXPECT_TRUE(install.modded()) << said;
}

// A write of mods checks under the game files' locks that the record is still as it read it:
// another writer of mods that finished in between would otherwise lose its mod from the record.
TEST(ModKilled, AWriteRefusesARecordChangedSinceItWasRead) {
    const TempFolder folder;
    const ModdedInstall install;
    install.reset();
    const data::ModRecord before = data::readRecordAt(install.paths, true);
    // Another writer records a mod meanwhile (here, its record alone).
    std::string said;
    ASSERT_FALSE(modCommandInChild(1LL << 40, kApply, &said).killed) << said;
    const Bytes recorded = readFile(install.paths.record);
    writeFile("kv.eqp", install.equipment);
    writeFile("kv.exe", install.game);

    const std::vector<data::LoadedMod> loaded{data::loadMod("sharper.json")};
    const data::ModPlan plan = data::planModApply(loaded, before);
    const data::InstalledFiles files =
        data::readInstalledFiles(install.paths, plan.equipment, plan.game, true);
    data::ModApply applied =
        data::applyMods(plan.order, data::bytesOf(files.equipment), data::bytesOf(files.game), {});
    data::ModRecord after =
        data::recordAfter(before, std::move(applied.written), plan.checksums(), data::nowText());
    try {
        (void)data::writeAppliedMods(files, applied, install.paths, before, std::move(after),
                                     false);
        ADD_FAILURE() << "written over a record changed since it was read";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("changed after it was read"), std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(readFile(install.paths.record), recorded);
    EXPECT_EQ(readFile("kv.eqp"), install.equipment);
    EXPECT_EQ(readFile("kv.exe"), install.game);
    EXPECT_FALSE(fs::exists(data::preparedRecordOf(install.paths.record)));
}

} // namespace
} // namespace kavrell::test
