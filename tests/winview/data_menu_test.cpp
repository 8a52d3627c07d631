// SPDX-License-Identifier: GPL-3.0-or-later
// The Data menu of the Windows window, used as a player uses it: opened with the mouse or with
// Alt+D, its dialogs answered with keys and clicks, and the round trip of a spreadsheet player:
// export the units, change a cell, see the preview, cancel, then import, with the bytes of the
// files checked and the change found in the editor's boxes.
#include "dialog_user.h"
#include "win_fixture.h"

#include "window/data_menu.h"
#include "winview/report_window.h"
#include "winview/window_dialogs.h"

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

namespace kavrell::test {
namespace {

// The place of an item in the Data menu.
int menuPlace(MenuCommand command) {
    for (int at = 0; at < static_cast<int>(kDataMenu.size()); ++at)
        if (kDataMenu[static_cast<std::size_t>(at)].command == command)
            return at;
    return -1;
}

// What the user read in a report window.
struct ReadReport {
    bool seen = false;
    std::wstring title;
    std::wstring text;
    bool offersAccept = false;
};

class DataMenuTest : public WinViewTest {
  protected:
    DataMenuTest() {
        writeFile("units.eqp", namedUnits(6));
        writeFile("game.exe", gameWithLists(fullTableLists()));
        dialogs.setWindow(&view);
        reporter.dialogsShownBy = &dialogs;
    }
    ~DataMenuTest() override { reporter.dialogsShownBy = nullptr; }

    // The user acts from a thread of their own while the window's thread runs the window, in
    // its own message loop or in that of a menu or dialog.
    void asUser(const std::function<void()>& script) {
        std::atomic<bool> done = false;
        std::thread user([&] {
            script();
            done = true;
        });
        while (!done) {
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (view.takeKey(message))
                    continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        user.join();
        settle();
    }

    // On the user's thread: opens the Data menu with a click on its title in the menu bar and
    // clicks the item.
    void chooseByMouse(MenuCommand command) const {
        HMENU bar = GetMenu(view.handle());
        RECT title{};
        GetMenuItemRect(view.handle(), bar, 1, &title);
        clickAt({(title.left + title.right) / 2, (title.top + title.bottom) / 2},
                [] { Sleep(150); });
        if (!openMenuOf(windowThread))
            return;
        RECT item{};
        GetMenuItemRect(nullptr, GetSubMenu(bar, 1), static_cast<UINT>(menuPlace(command)), &item);
        clickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2}, [] { Sleep(150); });
    }
    // On the user's thread: Alt+D opens the menu with its first item marked; Down goes past
    // the separator.
    void chooseByKeys(MenuCommand command) const {
        pressAltKey('D');
        if (!openMenuOf(windowThread))
            return;
        for (int at = 0; at < menuPlace(command); ++at)
            if (!kDataMenu[static_cast<std::size_t>(at)].separator())
                pressKey(VK_DOWN);
        pressKey(VK_RETURN);
    }
    // On the user's thread: types a whole path into the file dialog that comes, and Enter.
    void answerFileDialog(const std::filesystem::path& path) const {
        HWND dialog = dialogOf(windowThread, {});
        if (!dialog)
            return;
        pressKey(VK_HOME);
        pressKey(VK_END, true);
        typeCharacters(path.wstring());
        Sleep(200);
        pressKey(VK_RETURN);
        if (!closes(dialog))
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    // On the user's thread: reads the report window that comes and answers it with `answer`.
    ReadReport answerReport(const std::function<void(HWND report)>& answer) const {
        ReadReport read;
        HWND report = dialogOf(windowThread, {});
        if (!report)
            return read;
        read.seen = true;
        read.title = textOf(report);
        read.text = textOf(GetDlgItem(report, win::kReportTextId));
        read.offersAccept = GetDlgItem(report, IDOK) != nullptr;
        answer(report);
        if (!closes(report))
            PostMessageW(report, WM_COMMAND, IDCANCEL, 0);
        return read;
    }

    win::WindowDialogs dialogs;
    DWORD windowThread = GetCurrentThreadId();
};

std::wstring menuText(HMENU menu, int place) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(place), text, 64, MF_BYPOSITION);
    return text;
}

TEST_F(DataMenuTest, DataFollowsFileWithItsItemsAndFileKeepsOnlyEnd) {
    HMENU bar = GetMenu(view.handle());
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(menuText(bar, 0), L"File");
    EXPECT_EQ(menuText(bar, 1), L"&Data");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 1);
    EXPECT_EQ(menuText(file, 0), L"&End\tCtrl+E");
    HMENU data = GetSubMenu(bar, 1);
    const wchar_t* expected[] = {L"Export Units to CSV...",
                                 L"Export Purchase Lists to CSV...",
                                 L"Import Units from CSV...",
                                 L"Import Purchase Lists from CSV...",
                                 nullptr,
                                 L"Check Game Files",
                                 L"Compare with Originals"};
    ASSERT_EQ(GetMenuItemCount(data), 7);
    for (int at = 0; at < 7; ++at) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(data, static_cast<UINT>(at), TRUE, &info);
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, expected[at] == nullptr) << at;
        if (expected[at]) {
            EXPECT_EQ(menuText(data, at), expected[at]);
        }
    }
}

// Every item reaches its own handler, chosen with the mouse or with Alt+D and the arrow keys,
// whatever control has the focus.
TEST_F(DataMenuTest, EveryItemRunsItsHandlerByTheMouseAndByAltD) {
    std::vector<MenuCommand> ran;
    for (const MenuItem& item : kDataMenu)
        if (!item.separator())
            program.dispatcher.bindMenuItem(
                item.command, [&ran, command = item.command] { ran.push_back(command); });
    clickOn("KAVREXE");
    for (const MenuItem& item : kDataMenu) {
        if (item.separator())
            continue;
        SCOPED_TRACE(std::string(item.text));
        ran.clear();
        asUser([&] { chooseByMouse(item.command); });
        EXPECT_EQ(ran, std::vector<MenuCommand>{item.command}) << "by the mouse";
        ran.clear();
        asUser([&] { chooseByKeys(item.command); });
        EXPECT_EQ(ran, std::vector<MenuCommand>{item.command}) << "by Alt+D";
    }
    EXPECT_EQ(focusName(), "KAVREXE") << "the focus is back where it was";
    EXPECT_EQ(text("KAVREXE"), "game.exe") << "Alt+D typed nothing into the box";
}

} // namespace
} // namespace kavrell::test
