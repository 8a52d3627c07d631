// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data merge into both OURS files, killed at many moments: the next writer of either
// file alone finds both as they were, or both merged, never one of each.
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/rollback_journal.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/trials.h"
#include "tools/demo/demo_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace kavrell::test {
namespace {

namespace fs = std::filesystem;

// THEIRS of the demo drive: the Soft Attack of every third unit, and bytes of the executable
// before the purchase table, changed; OURS is BASE, so the merge makes OURS into THEIRS.
struct DemoMerge {
    Bytes equipment = demo::equipmentFile({});
    Bytes game = demo::gameExecutable({});
    Bytes theirEquipment = equipment;
    Bytes theirGame = game;
    DemoMerge() {
        for (long long unit = 0; unit < 90; unit += 3)
            theirEquipment[static_cast<std::size_t>(recordOffset(unit) + field::kSoftAttack)] ^= 5;
        for (std::size_t at = 1000; at < 1010; ++at)
            theirGame[at] ^= 0x33;
    }
};

void writeOurs(const DemoMerge& merge) {
    writeFile("ours.eqp", merge.equipment);
    writeFile("ours.exe", merge.game);
}

// The merge in a child that ends at once after `mark` bytes; how many it wrote when it did not.
ChildProcess::Ending mergeInChild(long long mark, std::string* said) {
    ChildProcess child(programBesideTests(KAVRELL_WRITE_CHILD),
                       {std::to_string(mark), "merge-into-ours", "ours.eqp", "ours.exe"},
                       "child.out");
    const ChildProcess::Ending ending = child.wait();
    const Bytes text = readFile("child.out");
    said->assign(text.begin(), text.end());
    return ending;
}

// The tests' own writer, which writes nothing of its own, on one file: it settles what a write
// cut short left.
void writeAlone(const std::string& file) {
    ChildProcess writer(programBesideTests(KAVRELL_WRITE_CHILD),
                        {"1000000000000", "apply", file, file}, "writer.out");
    const ChildProcess::Ending ending = writer.wait();
    const Bytes text = readFile("writer.out");
    EXPECT_EQ(ending.status, 0) << std::string(text.begin(), text.end());
}

TEST(MergeKilled, AtManyMomentsTheNextWriterOfEitherFileFindsBothOldOrBothMerged) {
    const TempFolder folder;
    const DemoMerge merge;
    for (const char* name : {"ours.eqp", "ours.exe"})
        writeFile(std::string(name) + ".base",
                  name == std::string("ours.eqp") ? merge.equipment : merge.game);
    writeFile("ours.eqp.theirs", merge.theirEquipment);
    writeFile("ours.exe.theirs", merge.theirGame);

    writeOurs(merge);
    std::string said;
    ASSERT_FALSE(mergeInChild(1LL << 40, &said).killed) << said;
    ASSERT_EQ(readFile("ours.eqp"), merge.theirEquipment) << said;
    ASSERT_EQ(readFile("ours.exe"), merge.theirGame) << said;
    const long long total = std::stoll(said.substr(said.find("wrote ") + 6));
    ASSERT_GT(total, 0);

    // Every byte in a full trial; otherwise 30 marks spread over the write.
    std::vector<long long> marks;
    const long long sampled = 30;
    for (long long k = 0; k < (fullTrials() ? total : sampled); ++k)
        marks.push_back(fullTrials() ? k : total * k / sampled);
    int bothOld = 0;
    int bothMerged = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        writeOurs(merge);
        ASSERT_TRUE(mergeInChild(marks[k], &said).killed) << marks[k] << ": " << said;
        // The executable, written second, settles the pair half the time, alone.
        const char* settler = k % 2 == 0 ? "ours.exe" : "ours.eqp";
        writeAlone(settler);
        const Bytes equipment = readFile("ours.eqp");
        const Bytes game = readFile("ours.exe");
        const bool old = equipment == merge.equipment && game == merge.game;
        const bool merged = equipment == merge.theirEquipment && game == merge.theirGame;
        EXPECT_TRUE(old || merged) << "killed after byte " << marks[k] << ": equipment "
                                   << (equipment == merge.equipment ? "old" : "not old")
                                   << ", executable " << (game == merge.game ? "old" : "not old");
        bothOld += old;
        bothMerged += merged;
        writeAlone(k % 2 == 0 ? "ours.eqp" : "ours.exe");
        EXPECT_FALSE(fs::exists(journalOf("ours.eqp"))) << marks[k];
        EXPECT_FALSE(fs::exists(journalOf("ours.exe"))) << marks[k];
    }
    EXPECT_GT(bothOld, 0);
    std::cout << marks.size() << " kills of a merge into both files (" << total
              << " bytes written): " << bothOld << " left both old, " << bothMerged
              << " both merged, 0 one of each\n";
}

} // namespace
} // namespace kavrell::test
