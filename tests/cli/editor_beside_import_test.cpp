// SPDX-License-Identifier: GPL-3.0-or-later
// The editor and kavrell-data's import on one equipment file, as a player uses them side by
// side: an import made while the editor holds the file open is not undone by the editor's
// Save, and a unit it appends is not written over by Create.
#include "cli/commands.h"
#include "editors/program.h"
#include "platform/failure.h"
#include "support/game_files.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kavrell::test {
namespace {

using namespace controls;

class EditorBesideImport : public ::testing::Test {
  protected:
    EditorBesideImport() {
        std::vector<Bytes> records(401, unitRecord("Plain"));
        records[2] = unitRecord("Tiger", {{field::kSoftAttack, 4}, {field::kHardAttack, 1}});
        writeFile("units.eqp", equipmentFile(401, records));
        program.window.setText(filepath, "units.eqp");
        program.dispatcher.click(openfile);
    }
    int import(const std::string& csv) {
        writeFile("mod.csv", Bytes(csv.begin(), csv.end()));
        return data::importUnitsCommand(
            {.csv = "mod.csv", .equipment = "units.eqp", .keepOriginals = false});
    }
    std::uint8_t byteOfUnit(int unit, int offset) {
        return readFile("units.eqp")[recordOffset(unit) + offset];
    }

    TempFolder folder;
    RecordingReporter reporter;
    Program program{reporter, ProgramSettings{.listFolder = {}, .keepOriginals = false}};
};

// The trial's steps: Read unit 2, import Soft Attack 9, change Hard Attack, Save.
TEST_F(EditorBesideImport, SaveAsksBeforeUndoingTheImportAndNoImportLandsDuringTheQuestion) {
    program.window.setText(COUNTER1, "2");
    program.dispatcher.click(Readfile);
    ASSERT_EQ(import("Unit,Soft Attack\n2,9\n"), 0);
    program.window.setText(WART(8), "7");
    // kavrell-data's main() turns a refusal thrown by the command into its exit status 2.
    std::string importDuringQuestion = "ran";
    reporter.whileAsking = [&] {
        try {
            (void)import("Unit,Soft Attack\n2,11\n");
        } catch (const Failure& refused) {
            importDuringQuestion = refused.what();
        }
    };
    program.dispatcher.click(SAVEUN);
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_NE(reporter.questions[0].find("unit 2 \"Tiger\" in units.eqp has changed"),
              std::string::npos)
        << reporter.questions[0];
    EXPECT_NE(reporter.questions[0].find("Soft Attack 4 -> 9."), std::string::npos)
        << reporter.questions[0];
    EXPECT_NE(importDuringQuestion.find("another program is writing it now"), std::string::npos)
        << "the editor holds the writer's lock while it asks: " << importDuringQuestion;
    EXPECT_EQ(byteOfUnit(2, field::kSoftAttack), 9) << "Cancel keeps the import";
    EXPECT_EQ(byteOfUnit(2, field::kHardAttack), 1);
    EXPECT_TRUE(reporter.failures.empty()) << reporter.failures[0];

    reporter.whileAsking = nullptr;
    reporter.answer = true;
    program.dispatcher.click(SAVEUN);
    EXPECT_EQ(byteOfUnit(2, field::kSoftAttack), 4) << "Save anyway writes the boxes";
    EXPECT_EQ(byteOfUnit(2, field::kHardAttack), 7);
}

TEST_F(EditorBesideImport, CreateAppendsAfterAUnitTheImportAppended) {
    ASSERT_EQ(program.window.text(MAXUN), "400");
    ASSERT_EQ(import("Unit,Name\n401,Imported\n"), 0);
    ASSERT_EQ(readFile("units.eqp")[0] + 256 * readFile("units.eqp")[1], 402);
    program.window.setText(UNAME, "Created");
    program.dispatcher.click(CREATEUN);
    EXPECT_TRUE(reporter.failures.empty());
    const Bytes file = readFile("units.eqp");
    EXPECT_EQ(file[0] + 256 * file[1], 403);
    EXPECT_EQ(file[recordOffset(401)], 'I') << "the imported unit stays";
    EXPECT_EQ(file[recordOffset(402)], 'C');
    EXPECT_EQ(program.window.text(MAXUN), "402");
}

} // namespace
} // namespace kavrell::test
