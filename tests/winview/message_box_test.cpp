// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window's message boxes, as its own reporter shows them: a question whose buttons
// are OK and Cancel says which one goes on, and Wine's label shows the whole text. How the
// question is answered is the window's contract (view_contract/status_line_test.cpp).
#include "dialog_user.h"
#include "view_contract/contract_fixture.h"
#include "win_fixture.h"

#include "winview/message_box_reporter.h"

#include <thread>

namespace kavrell::test {
namespace {

using MessageBoxes = WinViewTest;
using QuestionBox = ViewContract;

// A message box cannot name its buttons: the question names the one that goes on.
TEST_F(QuestionBox, SaveChangesQuestionSaysThatOkSavesAnyway) {
    writeFile("units.eqp", namedUnits(5));
    writeFile("game.exe", gameWithLists(fullTableLists()));
    reporter.shownBy = &view->ownReporter();
    view->click(controls::fullEditorButton);
    view->click(controls::readFilesButton);
    Bytes changed = readFile("game.exe");
    changed[tableSlotOffset(5)] = 77;
    writeFile("game.exe", changed);
    const Asked asked = view->clickAnswering(controls::saveChangesButton, Answer::Escape);
    reporter.shownBy = nullptr;
    ASSERT_TRUE(asked.seen);
    EXPECT_NE(asked.text.find("OK: Save anyway.   Cancel: nothing is written."), std::string::npos)
        << asked.text;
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
TEST_F(MessageBoxes, AMessageBoxShowsItsWholeText) {
    win::MessageBoxReporter shown;
    shown.setWindow(&view);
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
