// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window's own reporter: the status line at the bottom of the window shows the
// click's line and then the standing notice.
#include "win_fixture.h"

#include "winview/message_box_reporter.h"

#include <commctrl.h>

namespace kavrell::test {
namespace {

using Reporter = WinViewTest;

std::wstring statusText(HWND line) {
    wchar_t text[512]{};
    SendMessageW(line, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(Reporter, TheStatusLineShowsTheClickAndThenTheStandingNotice) {
    win::MessageBoxReporter shown;
    shown.setWindow(&view);
    shown.status("Saved unit 1 \"Lancer\" in units.eqp");
    EXPECT_EQ(statusText(view.statusLine()), L"Saved unit 1 \"Lancer\" in units.eqp");
    shown.standingNotice("Separator mode");
    EXPECT_EQ(statusText(view.statusLine()),
              L"Saved unit 1 \"Lancer\" in units.eqp   |   Separator mode");
    shown.status("");
    EXPECT_EQ(statusText(view.statusLine()), L"Separator mode");
    shown.standingNotice("");
    EXPECT_EQ(statusText(view.statusLine()), L"");
    shown.status("Saved unit 2 \"Tiger \xE2\x82\xAC\" in units.eqp"); // a name is UTF-8 text
    EXPECT_EQ(statusText(view.statusLine()), L"Saved unit 2 \"Tiger \u20AC\" in units.eqp");
}

} // namespace
} // namespace kavrell::test
