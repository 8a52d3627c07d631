// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scoped_env.h"
#include "tools/demo/demo_drive.h"
#include "view_fixture.h"

namespace kavrell::test {
namespace {

class DemoDriveViewTest : public ViewTest {
  protected:
    DemoDriveViewTest() {
        // Writes the demo drive into the temporary folder; the `wine` member is built before this
        // body runs, so WINEPREFIX already names that folder here.
        demo::writeDrive(folder.path());
        // The paths as they are at start: the game's own drive-letter paths.
        for (const char* box : {"filepath", "KAVREXE"})
            program.window.setText({box}, std::string(program.window.at({box}).row->text));
        // Redraws so the widgets show the reset path texts before any test reads them.
        view.redraw();
    }

    // Points WINEPREFIX at the temporary folder that holds the demo drive.
    ScopedEnv wine{"WINEPREFIX", folder.path().string()};
};

TEST_F(DemoDriveViewTest, OpenAllFromTheStartStateListsBothUnitListsWithRealNames) {
    // The start text is a drive-letter path, so the open below finds the demo files only through
    // the folder that WINEPREFIX names.
    EXPECT_EQ(widget<QLineEdit>("filepath")->text(), "c:\\kv\\dat\\kavrequp.eqp");
    clickOn(controls::openAllButton);
    ASSERT_FALSE(failed()) << reporter.failures[0];
    auto* units = widget<QListWidget>("ULISTER");
    auto* gameSlots = widget<QListWidget>("GMLIST");
    ASSERT_EQ(units->count(), 400);
    ASSERT_EQ(gameSlots->count(), 619);
    EXPECT_FALSE(units->item(0)->text().isEmpty());
    // The first slot must carry a name: neither the "-------" text nor empty.
    EXPECT_NE(gameSlots->item(0)->text(), "-------");
    EXPECT_FALSE(gameSlots->item(0)->text().isEmpty());
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), units->item(0)->text());
    EXPECT_TRUE(widget("GMULIST")->isVisible());
}

} // namespace
} // namespace kavrell::test
