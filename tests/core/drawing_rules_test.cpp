// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/drawing_rules.h"

#include <gtest/gtest.h>

namespace kavrell {
namespace {

// A control held by the panel: Read Files in the full editor.
TEST(DrawingRules, AControlIsDrawnEnabledOnlyWhileEveryFrameAroundItIs) {
    // Read Files is looked up by its position in controls(). The reference stays valid because the
    // window is never rebuilt during the test.
    WindowModel window;
    const Control& held = window.controls()[window.position(controls::readFilesButton)];
    EXPECT_TRUE(enabledThroughFrames(window, held));
    // Disabling the panel makes the button draw as disabled, yet leaves the button's own enabled
    // flag set. Re-enabling the panel brings it back unchanged.
    window.setEnabled(controls::fullEditorPanel, false);
    EXPECT_FALSE(enabledThroughFrames(window, held)) << "its frame is disabled";
    EXPECT_TRUE(window.enabled(controls::readFilesButton)) << "its own state is kept";
    window.setEnabled(controls::fullEditorPanel, true);
    window.setEnabled(controls::readFilesButton, false);
    EXPECT_FALSE(enabledThroughFrames(window, held));
}

TEST(DrawingRules, TheMarkStaysOnItsPlaceAfterARefillOrOnTheLastEntry) {
    struct Case {
        int markBefore;
        int itemCount;
        int markAfter;
    };
    // A mark inside the refilled list stays where it is (9 of 619, 0 of 3). A mark past the end
    // moves to the last entry (4 of 4 gives 3, 10 of 2 gives 1). No mark, or an empty list, gives
    // -1.
    for (const Case c : {Case{9, 619, 9}, Case{0, 3, 0}, Case{4, 4, 3}, Case{10, 2, 1},
                         Case{-1, 5, -1}, Case{3, 0, -1}})
        EXPECT_EQ(markAfterRefill(c.markBefore, c.itemCount), c.markAfter)
            << c.markBefore << " of " << c.itemCount;
}

} // namespace
} // namespace kavrell
