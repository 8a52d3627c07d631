// SPDX-License-Identifier: GPL-3.0-or-later
// The report window of the Data menu, as the user meets it: its text has the focus and can be
// selected and copied with the keyboard, Tab reaches the buttons, and Escape, Enter and the
// close box answer as "Cancel" (or "Close") does, while only a press of the accept button
// answers yes.
#include "dialog_user.h"
#include "win_fixture.h"

#include "winview/report_window.h"

#include <functional>
#include <thread>

namespace kavrell::test {
namespace {

constexpr wchar_t kTitle[] = L"Import Units: 2 changes";
constexpr wchar_t kText[] = L"Unit 3 \"L\u00e4ufer\": Soft Attack 4 -> 9\n"
                            L"Unit 7 \"Lancer\": Cost 100 -> 120\n";
constexpr wchar_t kShownText[] = L"Unit 3 \"L\u00e4ufer\": Soft Attack 4 -> 9\r\n"
                                 L"Unit 7 \"Lancer\": Cost 100 -> 120\r\n";

// What the user met in the window and how it went.
struct Met {
    bool seen = false;
    bool accepted = false;
    bool stayed = false; // the user's answer left the window open
    std::wstring text;
    std::wstring cancelCaption;
    bool hasAccept = false;
    bool focusInText = false;
};

class ReportWindowTest : public WinViewTest {
  protected:
    // Shows the report window over the editor's window; the user meets it with `act`.
    Met show(const std::wstring& accept, const std::function<void(HWND report)>& act) {
        Met met;
        const DWORD windowThread = GetCurrentThreadId();
        std::thread user([&] {
            HWND report = dialogOf(windowThread, kTitle);
            if (!report)
                return;
            met.seen = true;
            met.text = textOf(GetDlgItem(report, win::kReportTextId));
            met.cancelCaption = textOf(GetDlgItem(report, IDCANCEL));
            met.hasAccept = GetDlgItem(report, IDOK) != nullptr;
            met.focusInText = focusOf(windowThread) == GetDlgItem(report, win::kReportTextId);
            act(report);
            if (!closes(report)) {
                met.stayed = true;
                PostMessageW(report, WM_COMMAND, IDCANCEL, 0);
            }
        });
        met.accepted = win::showReportWindow(view.handle(), kTitle, kText, accept);
        user.join();
        settle();
        return met;
    }
};

TEST_F(ReportWindowTest, OnlyThePressedAcceptButtonAnswersYes) {
    const DWORD windowThread = GetCurrentThreadId();
    const struct {
        const char* how;
        std::function<void(HWND)> act;
        bool accepted;
    } answers[] = {
        {"Escape", [](HWND) { pressKey(VK_ESCAPE); }, false},
        {"Enter, the default button", [](HWND) { pressKey(VK_RETURN); }, false},
        {"the close box",
         [](HWND report) {
             const POINT box = closeBoxOf(report);
             for (int tries = 0; tries < 3 && IsWindowVisible(report); ++tries) {
                 clickFromUser(box);
                 (void)closes(report);
             }
         },
         false},
        {"a click on Cancel", [](HWND report) { clickClosingButton(report, IDCANCEL); }, false},
        {"a click on Import", [](HWND report) { clickClosingButton(report, IDOK); }, true},
        {"Tab to Import, then Space",
         [windowThread](HWND report) {
             pressKey(VK_TAB);
             for (int wait = 0; wait < 40 && focusOf(windowThread) != GetDlgItem(report, IDOK);
                  ++wait)
                 Sleep(50);
             if (focusOf(windowThread) == GetDlgItem(report, IDOK))
                 pressKey(VK_SPACE);
         },
         true},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.how);
        const Met met = show(L"Import", answer.act);
        ASSERT_TRUE(met.seen);
        EXPECT_FALSE(met.stayed) << "the answer closed the window";
        EXPECT_EQ(met.accepted, answer.accepted);
        EXPECT_TRUE(met.hasAccept);
        EXPECT_EQ(met.cancelCaption, L"Cancel");
        EXPECT_TRUE(met.focusInText) << "the text has the focus when the window opens";
        EXPECT_EQ(met.text, kShownText);
    }
    EXPECT_EQ(GetForegroundWindow(), view.handle()) << "the editor's window is active again";
}

TEST_F(ReportWindowTest, AReportThatAsksNothingHasOnlyClose) {
    const Met met = show({}, [](HWND) { pressKey(VK_RETURN); });
    ASSERT_TRUE(met.seen);
    EXPECT_FALSE(met.stayed) << "Enter closes it";
    EXPECT_FALSE(met.accepted);
    EXPECT_FALSE(met.hasAccept);
    EXPECT_EQ(met.cancelCaption, L"Close");
}

TEST_F(ReportWindowTest, TheTextIsSelectedAndCopiedWithTheKeyboard) {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    const Met met = show(L"Import", [](HWND) {
        pressKey(VK_HOME, false, true);
        pressKey(VK_END, true, true);
        pressKey('C', false, true);
        Sleep(300);
        pressKey(VK_ESCAPE);
    });
    ASSERT_TRUE(met.seen);
    EXPECT_FALSE(met.accepted);
    EXPECT_EQ(clipboardText(), kShownText);
}

} // namespace
} // namespace kavrell::test
