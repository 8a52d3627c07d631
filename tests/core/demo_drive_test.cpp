// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "platform/failure.h"
#include "program_test.h"
#include "tools/demo/demo_drive.h"

namespace kavrell::test {
namespace {

// Both drives share one temporary folder: the default drive goes at its root and the full one,
// with a filled table and 32767 units, goes in "full". Each must pass its own check with no
// problems found.
TEST(DemoDrive, PassesItsOwnCheckAndCarries168Lists) {
    TempFolder folder;
    demo::writeDrive(folder.path());
    EXPECT_TRUE(demo::checkDrive(folder.path()).empty());
    demo::DriveOptions full;
    full.fillTable = true;
    full.units = 32767;
    demo::writeDrive(folder.path() / "full", full);
    EXPECT_TRUE(demo::checkDrive(folder.path() / "full").empty());
    const Bytes game = readFile(demo::executablePath(folder.path() / "full"));
    // kSlotCount is the last slot. With fillTable set, that slot must hold T.
    EXPECT_EQ(tableSlot(game, kSlotCount), T) << "a full table ends its last list in slot 620";
}

// Each file must pass its own kind's check and fail the other kind's, so the two checks can tell
// the demo's two files apart.
TEST(DemoDrive, ItsExecutableIsNoEquipmentFileAndItsEquipmentFileNoExecutable) {
    TempFolder folder;
    demo::writeDrive(folder.path());
    MemoryBytes game(readFile(demo::executablePath(folder.path())));
    // The checks take the size as long long, so the vector's size is converted once here and
    // reused for both checks.
    const auto gameSize = static_cast<long long>(game.bytes().size());
    EXPECT_THROW(checkIsEquipmentFile(game, gameSize, "the demo's executable"), Failure);
    EXPECT_NO_THROW(checkIsGameExecutable(game, gameSize, "the demo's executable"));
    MemoryBytes units(readFile(demo::equipmentPath(folder.path())));
    const auto unitsSize = static_cast<long long>(units.bytes().size());
    EXPECT_NO_THROW(checkIsEquipmentFile(units, unitsSize, "the demo's equipment file"));
    EXPECT_THROW(checkIsGameExecutable(units, unitsSize, "the demo's equipment file"), Failure);
}

TEST(DemoDrive, ACheckFindsAWrongCountAndAMissingTerminator) {
    TempFolder folder;
    demo::writeDrive(folder.path());
    Bytes units = readFile(demo::equipmentPath(folder.path()));
    // Flipping the lowest bit of the equipment file's first byte gives the wrong count that the
    // test's name speaks of.
    units[0] ^= 1;
    writeFile(demo::equipmentPath(folder.path()), units);
    Bytes game = readFile(demo::executablePath(folder.path()));
    // The loop stops at the first slot whose high byte is 255 and sets the byte one past that
    // slot's offset to 0. The break leaves every later such slot untouched, so exactly one
    // terminator goes missing.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (tableSlot(game, slot).high == 255) {
            game[tableSlotOffset(slot) + 1] = 0;
            break;
        }
    writeFile(demo::executablePath(folder.path()), game);
    // There is one problem for each of the two damages. More or fewer would mean a damage was
    // missed or reported twice.
    EXPECT_EQ(demo::checkDrive(folder.path()).size(), 2u);
}

// Full Editor, then Read Files, then Save Changes, with no edit in between, must raise no failure
// or notice and leave the executable identical byte for byte.
TEST(DemoDrive, SplitAndJoinInTheEditorKeepItsTable) {
    TempFolder folder;
    demo::writeDrive(folder.path());
    RecordingReporter reporter;
    Program program(reporter);
    program.window.setText({"filepath"}, demo::equipmentPath(folder.path()).string());
    program.window.setText({"KAVREXE"}, demo::executablePath(folder.path()).string());
    const Bytes before = readFile(demo::executablePath(folder.path()));
    for (ControlId button :
         {controls::fullEditorButton, controls::readFilesButton, controls::saveChangesButton})
        program.dispatcher.click({button});
    EXPECT_TRUE(reporter.failures.empty() && reporter.notices.empty());
    EXPECT_EQ(readFile(demo::executablePath(folder.path())), before);
}

} // namespace
} // namespace kavrell::test
