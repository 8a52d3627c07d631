// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

#include <random>

namespace kavrell::test {
namespace {

// A random valid table: 168 lists of random units (zero slots among them) that fit in the 620
// slots, terminators with any low byte, and a tail of slots that are not terminators.
std::vector<SlotBytes> randomTable(std::mt19937& random) {
    std::uniform_int_distribution<int> unit(0, 32767);
    std::uniform_int_distribution<int> anyByte(0, 255);
    const int unitSlots = std::uniform_int_distribution<int>(0, kSlotCount - kListCount)(random);
    std::vector<int> lengths(kListCount, 0);
    for (int placed = 0; placed < unitSlots; ++placed)
        ++lengths[std::uniform_int_distribution<int>(0, kListCount - 1)(random)];
    std::vector<SlotBytes> slots;
    for (int length : lengths) {
        for (int k = 0; k < length; ++k)
            slots.push_back(k % 5 == 4 ? SlotBytes{0, 0} : unitSlot(unit(random)));
        slots.push_back({static_cast<std::uint8_t>(anyByte(random)), 255});
    }
    while (slots.size() < static_cast<std::size_t>(kSlotCount))
        slots.push_back(unitSlot(unit(random)));
    return slots;
}

TEST(SplitAndJoin, LeaveEveryRandomValidTableAsItWasButForTerminatorLowBytes) {
    std::mt19937 random(20261212);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder;
        RecordingReporter reporter;
        Program program(reporter);
        program.window.setText({"filepath"}, "units.eqp");
        program.window.setText({"KAVREXE"}, "game.exe");
        const std::vector<SlotBytes> slots = randomTable(random);
        const Bytes before = gameWithSlots(slots);
        writeFile("game.exe", before);
        writeFile("units.eqp", namedUnits(3));
        for (const char* button : {"Command8", "Command10", "Command11"})
            program.dispatcher.click({button});
        ASSERT_TRUE(reporter.fatals.empty() && reporter.notices.empty());
        Bytes expected = before;
        for (std::size_t j = 0; j < slots.size(); ++j)
            if (slots[j].high == 255)
                expected[tableSlotOffset(static_cast<int>(j) + 1)] = 255;
        ASSERT_EQ(readFile("game.exe"), expected);
    }
}

} // namespace
} // namespace kavrell::test
