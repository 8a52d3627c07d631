/*
 * Runs the Qt window against a demo drive written into the test folder, with WINEPREFIX pointing
 * there for the test's lifetime. The path boxes are reset to their start text and the view is
 * redrawn to show it. The one test then opens everything from that state and checks that both unit
 * lists fill with named entries.
 */
#include "tools/demo/demo_drive.h"
#include "view_fixture.h"

#include <cstdlib>

namespace kavrell::test {
namespace {

class DemoDriveViewTest : public ViewTest {
  protected:
    DemoDriveViewTest() {
        // The earlier value is kept so the destructor can restore it, or unset the variable when
        // there was none.
        if (const char* old = std::getenv("WINEPREFIX"))
            oldPrefix_ = old;
        ::setenv("WINEPREFIX", folder.path().c_str(), 1);
        demo::writeDrive(folder.path());
        // The paths as they are at start: the game's own drive-letter paths.
        for (const char* box : {"filepath", "KAVREXE"})
            program.window.setText({box}, std::string(program.window.at({box}).row->text));
        // The model's text was changed directly, so the widgets are redrawn to show it.
        view.redraw();
    }
    ~DemoDriveViewTest() override {
        if (oldPrefix_)
            ::setenv("WINEPREFIX", oldPrefix_->c_str(), 1);
        else
            ::unsetenv("WINEPREFIX");
    }

  private:
    std::optional<std::string> oldPrefix_;
};

TEST_F(DemoDriveViewTest, OpenAllFromTheStartStateListsBothUnitListsWithRealNames) {
    EXPECT_EQ(widget<QLineEdit>("filepath")->text(), "c:\\kv\\dat\\kavrequp.eqp");
    clickOn("Command7");
    // gtest evaluates the message only on failure, so fatals[0] is read only when a fatal report
    // exists.
    ASSERT_FALSE(failed()) << reporter.fatals[0];
    auto* units = widget<QListWidget>("ULISTER");
    auto* gameSlots = widget<QListWidget>("GMLIST");
    ASSERT_EQ(units->count(), 400);
    ASSERT_EQ(gameSlots->count(), 619);
    EXPECT_FALSE(units->item(0)->text().isEmpty());
    EXPECT_NE(gameSlots->item(0)->text(), "-------");
    EXPECT_FALSE(gameSlots->item(0)->text().isEmpty());
    EXPECT_EQ(widget<QLineEdit>("UNAME")->text(), units->item(0)->text());
    EXPECT_TRUE(widget("GMULIST")->isVisible());
}

} // namespace
} // namespace kavrell::test
