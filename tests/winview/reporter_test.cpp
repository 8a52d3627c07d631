// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window's own reporter: the status line at the bottom of the window shows the
// click's line and then the standing notice.
#include "win_fixture.h"

#include "winview/message_box_reporter.h"

#include <commctrl.h>

namespace kavrell::test {
namespace {

using MessageBoxReporterTest = WinViewTest;

std::wstring statusText(HWND line) {
    wchar_t text[512]{};
    SendMessageW(line, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(MessageBoxReporterTest, TheStatusLineShowsTheClickAndThenTheStandingNotice) {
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

// The tip's text for the status line: what it shows when the pointer rests there.
std::wstring tipText(const win::MainWindow& view) {
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = view.handle();
    tool.uId = reinterpret_cast<UINT_PTR>(view.statusLine());
    tool.lpszText = text;
    SendMessageW(view.statusTip(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// A line too long for the window is cut at its edge; resting the pointer on the status line
// shows it whole. A line that fits has no tip.
TEST_F(MessageBoxReporterTest, AStatusLineTooLongForTheWindowShowsWholeUnderThePointer) {
    win::MessageBoxReporter shown;
    shown.setWindow(&view);
    std::string line = "Saved unit 3 \"U3\" in units.eqp";
    shown.status(line);
    EXPECT_EQ(tipText(view), L"");
    for (int unit = 4; unit < 12; ++unit)
        line += "; saved unit " + std::to_string(unit) + " in c:\\kv\\dat\\kavrequp.eqp";
    shown.status(line);
    EXPECT_EQ(statusText(view.statusLine()).size(), line.size()) << "the line holds it all";
    EXPECT_EQ(tipText(view), kavrell::wideText(line));

    RECT status{};
    GetWindowRect(view.statusLine(), &status);
    SetCursorPos((status.left + status.right) / 2, (status.top + status.bottom) / 2);
    bool tipShown = false;
    for (int tries = 0; tries < 100 && !tipShown; ++tries) {
        settle();
        tipShown = IsWindowVisible(view.statusTip()) != FALSE;
    }
    EXPECT_TRUE(tipShown) << "the pointer resting on the status line shows the tip";
    RECT tip{};
    GetWindowRect(view.statusTip(), &tip);
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    EXPECT_GE(tip.left, screen.left);
    EXPECT_LE(tip.right, screen.right) << "its lines wrap within the screen";
}

} // namespace
} // namespace kavrell::test
