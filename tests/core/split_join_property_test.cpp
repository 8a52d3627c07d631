// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_test.h"

#include <random>

namespace kavrell::test {
namespace {

// Read Files then Save Changes on a random table must give back the same bytes, except that the
// byte at the offset of each slot whose high byte is 255 becomes 255 too.
TEST(SplitAndJoin, LeaveEveryRandomValidTableAsItWasButForTerminatorLowBytes) {
    // A fixed seed, so every run draws the same 40 tables and a failing round can be repeated.
    std::mt19937 random(20261212);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder;
        RecordingReporter reporter;
        Program program(reporter);
        program.window.setText({"filepath"}, "units.eqp");
        program.window.setText({"KAVREXE"}, "game.exe");
        const std::vector<Slot> slots = randomTable(random);
        const Bytes before = gameWithSlots(slots);
        writeFile("game.exe", before);
        writeFile("units.eqp", namedUnits(3));
        for (ControlId button :
             {controls::fullEditorButton, controls::readFilesButton, controls::saveChangesButton})
            program.dispatcher.click({button});
        ASSERT_TRUE(reporter.failures.empty() && reporter.notices.empty());
        Bytes expected = before;
        // Entry j of the vector is table slot j + 1, since slots are numbered from 1.
        for (std::size_t j = 0; j < slots.size(); ++j)
            if (slots[j].high == 255)
                expected[tableSlotOffset(static_cast<int>(j) + 1)] = 255;
        ASSERT_EQ(readFile("game.exe"), expected);
    }
}

} // namespace
} // namespace kavrell::test
