// SPDX-License-Identifier: GPL-3.0-or-later
// A mistake on the Windows window: a box that holds no number. The failure is reported, the
// file stays byte for byte as it was, and the editor goes on: the corrected box saves.
#include "win_fixture.h"

#include "formats/equipment_file.h"

namespace kavrell::test {
namespace {

using Mistakes = WinViewTest;

TEST_F(Mistakes, ABadBoxIsReportedTheFileStaysAndTheEditorGoesOn) {
    writeFile("units.eqp", equipmentFile(2, {unitRecord("Zero"), unitRecord("Lancer")}));
    const Bytes before = readFile("units.eqp");
    clickOn("openfile");
    retype("WART", L"abc", 7); // Soft Attack
    clickOn("SAVEUN");
    ASSERT_EQ(reporter.failures.size(), 1u);
    EXPECT_NE(reporter.failures[0].find("\"abc\""), std::string::npos) << reporter.failures[0];
    EXPECT_NE(reporter.failures[0].find("Soft Attack"), std::string::npos);
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_EQ(shownText("WART", 7), L"abc") << "what the user typed stays";
    EXPECT_FALSE(program.dispatcher.ended());
    EXPECT_FALSE(IsWindowEnabled(native("openfile"))) << "the file is still open";

    retype("WART", L"9", 7);
    clickOn("SAVEUN");
    EXPECT_EQ(readFile("units.eqp")[2 + kRecordSize + field::kSoftAttack], 9);
    EXPECT_EQ(reporter.failures.size(), 1u);
}

} // namespace
} // namespace kavrell::test
