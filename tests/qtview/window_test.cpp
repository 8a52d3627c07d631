// SPDX-License-Identifier: GPL-3.0-or-later
// What only the Qt window draws its own way; the window's start state and its boxes are in the
// window's contract (view_contract/window_test.cpp).
#include "view_fixture.h"

#include <QGroupBox>

namespace kavrell::test {
namespace {

class WindowTest : public ViewTest {};

TEST_F(WindowTest, AFrameShowsItsCaptionAsTheGroupBoxTitle) {
    EXPECT_EQ(widget<QGroupBox>("USTATS")->title(), "Unit Statistics");
}

} // namespace
} // namespace kavrell::test
