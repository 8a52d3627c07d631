// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window's status line and Save Changes' question, as the window's own reporter
// shows them: the line after a click that wrote, and a message box whose default, Cancel, and
// Escape write nothing while OK writes. The user answers the box with keys and a click.
#include "dialog_user.h"
#include "win_fixture.h"

#include "winview/message_box_reporter.h"

#include <commctrl.h>

#include <functional>
#include <thread>

namespace kavrell::test {
namespace {

// The static control of a message box that holds its text.
constexpr int kMessageBoxText = 0xFFFF;

// What the user saw of the question, and which button had the focus when it came.
struct Answered {
    bool seen = false;
    std::wstring text;
    int focusedButton = 0;
    bool stayed = false; // the answer did not close the box
};

class StatusLineAndQuestion : public WinViewTest {
  protected:
    StatusLineAndQuestion() {
        writeFile("units.eqp", namedUnits(5));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        shown.setWindow(&view);
        reporter.shownBy = &shown;
    }
    ~StatusLineAndQuestion() override { reporter.shownBy = nullptr; }

    [[nodiscard]] std::wstring statusShown() const {
        HWND line = view.statusLine();
        const auto length = LOWORD(SendMessageW(line, SB_GETTEXTLENGTHW, 0, 0));
        std::wstring text(length + 1u, L'\0');
        SendMessageW(line, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(length);
        return text;
    }

    // Slot 5 as the fast editor would write it, behind the full editor's back.
    void writeSlot5Elsewhere() {
        Bytes game = readFile("game.exe");
        game[tableSlotOffset(5)] = 77;
        writeFile("game.exe", game);
    }

    // Clicks Save Changes; the user answers the question that comes with `answer`. Should the
    // answer leave the box up, the test closes it with Cancel, so that it ends rather than hangs.
    Answered saveChangesAnswering(const std::function<void(HWND box)>& answer) {
        Answered answered;
        const DWORD windowThread = GetCurrentThreadId();
        std::thread user([&] {
            HWND box = dialogOf(windowThread, {});
            if (!box)
                return;
            answered.seen = true;
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, kMessageBoxText, text, 1024);
            answered.text = text;
            GUITHREADINFO focus{};
            focus.cbSize = sizeof focus;
            GetGUIThreadInfo(windowThread, &focus);
            answered.focusedButton = GetDlgCtrlID(focus.hwndFocus);
            answer(box);
            if (!closes(box)) {
                answered.stayed = true;
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            }
        });
        clickOn(controls::saveChangesButton);
        user.join();
        return answered;
    }

    win::MessageBoxReporter shown;
};

TEST_F(StatusLineAndQuestion, SaveShowsWhatItWroteInTheStatusLine) {
    clickOn("openfile");
    EXPECT_EQ(statusShown(), L"");
    retype("COUNTER1", L"3");
    clickOn("Readfile");
    clickOn("SAVEUN");
    EXPECT_EQ(statusShown(),
              L"Saved unit 3 \"U3\" in units.eqp; kept the original as units.eqp.orig");
    RECT line{};
    RECT window{};
    GetWindowRect(view.statusLine(), &line);
    GetClientRect(view.handle(), &window);
    MapWindowPoints(view.handle(), nullptr, reinterpret_cast<POINT*>(&window), 2);
    EXPECT_EQ(line.bottom, window.bottom) << "at the foot of the window";
}

TEST_F(StatusLineAndQuestion, CancelIsTheDefaultAndWritesNothingWhileOkWrites) {
    clickOn(controls::fullEditorButton);
    clickOn(controls::readFilesButton);
    writeSlot5Elsewhere();
    const Bytes changed = readFile("game.exe");

    const Answered escape = saveChangesAnswering([](HWND) { pressKey(VK_ESCAPE); });
    ASSERT_TRUE(escape.seen) << "Save Changes asks";
    ASSERT_FALSE(escape.stayed) << "Escape answers";
    EXPECT_NE(escape.text.find(L"1 slot of the purchase lists in game.exe has changed"),
              std::wstring::npos)
        << escape.text;
    EXPECT_NE(escape.text.find(L"OK: Save anyway"), std::wstring::npos) << escape.text;
    EXPECT_EQ(escape.focusedButton, IDCANCEL) << "Cancel is the default";
    EXPECT_EQ(readFile("game.exe"), changed);
    EXPECT_EQ(statusShown(), L"Save Changes wrote nothing: game.exe keeps its table");

    const Answered enter = saveChangesAnswering([](HWND) { pressKey(VK_RETURN); });
    ASSERT_TRUE(enter.seen);
    ASSERT_FALSE(enter.stayed) << "Enter answers";
    EXPECT_EQ(readFile("game.exe"), changed) << "Enter takes the default, Cancel";

    const Answered ok = saveChangesAnswering([](HWND box) { clickClosingButton(box, IDOK); });
    ASSERT_TRUE(ok.seen);
    ASSERT_FALSE(ok.stayed) << "a click on OK answers";
    EXPECT_EQ(tableSlot(readFile("game.exe"), 5), unitSlot(1002)) << "the list file's slot";
    EXPECT_NE(statusShown().find(L"Save Changes wrote 168 lists into game.exe"), std::wstring::npos)
        << statusShown();
    EXPECT_EQ(reporter.questions.size(), 3u);
    EXPECT_FALSE(failed());
}

// Whether a message box's label shows all its text: the text measured in the label's font, with
// the label's way of drawing it, fits in the label with a letter to spare. Wine's label breaks
// a line that fills it exactly before its last letter.
::testing::AssertionResult showsWhole(HWND label) {
    wchar_t text[1024] = {};
    GetWindowTextW(label, text, 1024);
    RECT client{};
    GetClientRect(label, &client);
    HDC context = GetDC(label);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    const bool noPrefix = (GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX) != 0;
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    RECT needed{0, 0, client.right, 0};
    DrawTextW(context, text, -1, &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | (noPrefix ? DT_NOPREFIX : 0));
    SelectObject(context, previous);
    ReleaseDC(label, context);
    if (needed.bottom <= client.bottom && needed.right + metrics.tmAveCharWidth <= client.right)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << kavrell::utf8Text(text) << "\" needs " << needed.right << " x "
           << needed.bottom << " pixels, the label has " << client.right << " x " << client.bottom;
}

// The texts that Wine's message box cut at its right edge ("...overflows a 16-bit intege"),
// and longer ones that wrap.
TEST_F(StatusLineAndQuestion, AMessageBoxShowsItsWholeText) {
    const std::string texts[] = {
        "65535 in the unit count overflows a 16-bit integer",
        "\"99999\" in Unit Number is out of the range -32768 to 32767",
        "Open File: units.eqp (c:\\kv\\dat\\kavrequp.eqp): 65535 in the unit count overflows "
        "a 16-bit integer",
        "List Units in Game: the unit number of a slot in c:\\kv\\exe\\kavrell.exe at slot 311: "
        "70000 in the unit number of a slot overflows a 16-bit integer",
    };
    const DWORD windowThread = GetCurrentThreadId();
    for (const std::string& text : texts) {
        bool seen = false;
        ::testing::AssertionResult whole = ::testing::AssertionSuccess();
        std::thread user([&] {
            HWND box = dialogOf(windowThread, {});
            if (!box)
                return;
            seen = true;
            whole = showsWhole(GetDlgItem(box, kMessageBoxText));
            pressKey(VK_RETURN);
            if (!closes(box))
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        shown.failure(text);
        user.join();
        EXPECT_TRUE(seen) << text;
        EXPECT_TRUE(whole);
    }
}

} // namespace
} // namespace kavrell::test
