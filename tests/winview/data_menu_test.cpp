// SPDX-License-Identifier: GPL-3.0-or-later
// The Data menu of the Windows window, used as a player uses it: opened with the mouse or with
// Alt+D, its dialogs answered with keys and clicks, and the round trip of a spreadsheet player:
// export the units, change a cell, see the preview, cancel, then import, with the bytes of the
// files checked and the change found in the editor's boxes.
#include "dialog_user.h"
#include "win_fixture.h"

#include "formats/equipment_file.h"
#include "platform/wide_text.h"
#include "window/data_menu.h"
#include "winview/report_window.h"
#include "winview/window_dialogs.h"

#include <algorithm>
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
    // clicks the item. Under Wine a press sometimes reaches the window only as it becomes the
    // active one, and does nothing: the user then clicks again.
    void chooseByMouse(MenuCommand command) const {
        HMENU bar = GetMenu(view.handle());
        RECT title{};
        GetMenuItemRect(view.handle(), bar, 1, &title);
        HWND popup = nullptr;
        for (int tries = 0; tries < 3 && !popup; ++tries) {
            clickFromUser({(title.left + title.right) / 2, (title.top + title.bottom) / 2});
            popup = openMenuOf(windowThread, 2000);
        }
        if (!popup)
            return;
        RECT item{};
        GetMenuItemRect(nullptr, GetSubMenu(bar, 1), static_cast<UINT>(menuPlace(command)), &item);
        for (int tries = 0; tries < 3 && IsWindowVisible(popup); ++tries) {
            clickFromUser({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            (void)closes(popup);
        }
    }
    // On the user's thread: Alt+D opens the menu with its first item marked; Down goes past
    // the separator.
    void chooseByKeys(MenuCommand command) const {
        HWND popup = nullptr;
        for (int tries = 0; tries < 3 && !popup; ++tries) {
            pressAltKey('D');
            popup = openMenuOf(windowThread, 2000);
        }
        if (!popup)
            return;
        for (int at = 0; at < menuPlace(command); ++at)
            if (!kDataMenu[static_cast<std::size_t>(at)].separator())
                pressKey(VK_DOWN);
        pressKey(VK_RETURN);
        (void)closes(popup);
    }
    // On the user's thread: types a whole path into the file dialog that comes, and Enter.
    // With `secondType` the user first picks the second file type (Alt+T, Down). The user
    // looks at the name box before Enter, and types again should the dialog have dropped
    // some of it while it was still filling its list.
    void answerFileDialog(const std::filesystem::path& path, bool secondType = false) const {
        HWND dialog = dialogOf(windowThread, {});
        if (!dialog)
            return;
        if (secondType) {
            pressAltKey('T');
            Sleep(200);
            pressKey(VK_DOWN);
            Sleep(200);
            pressAltKey('N');
            Sleep(200);
        }
        const std::wstring typed = path.wstring();
        for (int tries = 0; tries < 3; ++tries) {
            pressKey(VK_HOME);
            pressKey(VK_END, true);
            typeCharacters(typed);
            for (int wait = 0; wait < 50 && textOf(focusOf(windowThread)) != typed; ++wait)
                Sleep(100);
            if (textOf(focusOf(windowThread)) == typed)
                break;
        }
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

// The list separator of a German user's locale while it lives, the user's own afterwards.
class GermanListSeparator {
  public:
    GermanListSeparator() {
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLIST, before_, 8);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, L";");
    }
    ~GermanListSeparator() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, before_); }
    GermanListSeparator(const GermanListSeparator&) = delete;
    GermanListSeparator& operator=(const GermanListSeparator&) = delete;

  private:
    wchar_t before_[8] = {};
};

const Bytes kByteOrderMark{0xEF, 0xBB, 0xBF};

// The CSV's text after its byte-order mark, when it has one.
std::string csvText(const Bytes& file, bool& marked) {
    marked = file.size() >= 3 && Bytes(file.begin(), file.begin() + 3) == kByteOrderMark;
    return {file.begin() + (marked ? 3 : 0), file.end()};
}

// A player's edit in a spreadsheet: the cell of `column` in the row of `unit` becomes `value`.
// The test fails when there is no such cell.
std::string withCell(const std::string& csv, char separator, const std::string& unit,
                     const std::string& column, const std::string& value) {
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    const auto cells = [separator](const std::string& line) {
        std::vector<std::string> split;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, separator);)
            split.push_back(cell);
        return split;
    };
    const std::vector<std::string> header = cells(lines.at(0));
    const auto at = std::find(header.begin(), header.end(), column) - header.begin();
    EXPECT_LT(at, static_cast<long>(header.size())) << column;
    bool found = false;
    for (std::string& line : lines) {
        std::vector<std::string> row = cells(line);
        if (row.empty() || row[0] != unit || at >= static_cast<long>(row.size()))
            continue;
        row[static_cast<std::size_t>(at)] = value;
        line.clear();
        for (std::size_t cell = 0; cell < row.size(); ++cell)
            line += (cell ? std::string(1, separator) : "") + row[cell];
        found = true;
    }
    EXPECT_TRUE(found) << "unit " << unit;
    std::string edited;
    for (const std::string& line : lines)
        edited += line + "\r\n"; // as a spreadsheet saves it
    return edited;
}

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
                                 L"Make Mod of My Changes...",
                                 L"Apply Mod...",
                                 nullptr,
                                 L"Check Game Files",
                                 L"Compare with Originals"};
    ASSERT_EQ(GetMenuItemCount(data), 10);
    for (int at = 0; at < 10; ++at) {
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

TEST_F(DataMenuTest, CheckByTheMouseAndCompareByAltDShowTheirReports) {
    ReadReport check;
    asUser([&] {
        chooseByMouse(MenuCommand::CheckGameFiles);
        check = answerReport([](HWND) { pressKey(VK_ESCAPE); });
    });
    ASSERT_TRUE(check.seen) << "a click on Check Game Files shows a report";
    EXPECT_FALSE(check.offersAccept) << "only Close";
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(check.title, wideText(reporter.reports[0].title));
    EXPECT_FALSE(check.text.empty());

    ReadReport compare;
    asUser([&] {
        chooseByKeys(MenuCommand::CompareWithOriginals);
        compare = answerReport([](HWND) { pressKey(VK_RETURN); });
    });
    ASSERT_TRUE(compare.seen) << "Alt+D, Down to the item and Enter show the comparison";
    EXPECT_FALSE(compare.offersAccept);
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_NE(compare.text.find(L".orig"), std::wstring::npos)
        << "it says there is no original yet: " << utf8Text(compare.text);
    EXPECT_FALSE(failed());
}

// Excel on a German Windows opens the first file type into columns: semicolons, and UTF-8's
// mark so that it reads the names right. The second type is UTF-8 with commas.
TEST_F(DataMenuTest, ExportWritesTheLocalesShapeFirstAndCommasAsTheSecondType) {
    const GermanListSeparator german;
    const std::filesystem::path forExcel = folder.path() / L"units.csv";
    const std::filesystem::path withCommas = folder.path() / L"units-commas.csv";
    const std::filesystem::path lists = folder.path() / L"lists.csv";
    asUser([&] {
        chooseByKeys(MenuCommand::ExportUnits);
        answerFileDialog(forExcel);
        chooseByMouse(MenuCommand::ExportUnits);
        answerFileDialog(withCommas, true);
        chooseByKeys(MenuCommand::ExportLists);
        answerFileDialog(lists);
    });
    bool marked = false;
    ASSERT_TRUE(std::filesystem::exists(forExcel));
    EXPECT_TRUE(csvText(readFile(forExcel), marked).starts_with("Unit;Name;"));
    EXPECT_TRUE(marked) << "UTF-8's mark";
    ASSERT_TRUE(std::filesystem::exists(withCommas));
    EXPECT_TRUE(csvText(readFile(withCommas), marked).starts_with("Unit,Name,"));
    EXPECT_FALSE(marked);
    ASSERT_TRUE(std::filesystem::exists(lists));
    EXPECT_NE(csvText(readFile(lists), marked).find(';'), std::string::npos);
    EXPECT_TRUE(marked);
    EXPECT_EQ(reporter.statusLine(), "Exported 168 purchase lists to lists.csv");
    EXPECT_FALSE(failed()) << reporter.failures.front();
}

// The round trip of a player who balances the units in a spreadsheet: export, change a cell,
// import. The preview shows the change and Cancel writes nothing; Import writes exactly that
// byte, keeps the original, and the boxes that show the unit show it changed.
TEST_F(DataMenuTest, ARoundTripThroughASpreadsheetWritesOnlyOnImport) {
    const GermanListSeparator german;
    const std::filesystem::path csv = folder.path() / L"units.csv";
    clickOn("openfile");
    retype("COUNTER1", L"3");
    clickOn("Readfile");
    const Bytes before = readFile("units.eqp");
    const std::size_t softAttack = 2 + 3 * kRecordSize + field::kSoftAttack;
    ASSERT_EQ(shownText("WART", 7), std::to_wstring(before[softAttack])); // Soft Attack

    asUser([&] {
        chooseByKeys(MenuCommand::ExportUnits);
        answerFileDialog(csv);
    });
    bool marked = false;
    const std::string exported = csvText(readFile(csv), marked);
    ASSERT_TRUE(marked);
    std::string edited = withCell(exported, ';', "3", "Soft Attack", "9");
    edited.insert(0, "\xEF\xBB\xBF");
    writeFile(csv, Bytes(edited.begin(), edited.end()));

    ReadReport preview;
    asUser([&] {
        chooseByMouse(MenuCommand::ImportUnits);
        answerFileDialog(csv);
        preview = answerReport([](HWND) { pressKey(VK_ESCAPE); });
    });
    ASSERT_TRUE(preview.seen);
    EXPECT_TRUE(preview.offersAccept);
    EXPECT_EQ(preview.title, L"Import Units from CSV: 1 change");
    EXPECT_NE(preview.text.find(L"Soft Attack"), std::wstring::npos) << utf8Text(preview.text);
    EXPECT_EQ(readFile("units.eqp"), before) << "Cancel wrote nothing";
    EXPECT_FALSE(std::filesystem::exists("units.eqp.orig"));

    ReadReport imported;
    asUser([&] {
        chooseByKeys(MenuCommand::ImportUnits);
        answerFileDialog(csv);
        imported = answerReport([](HWND report) { clickClosingButton(report, IDOK); });
    });
    ASSERT_TRUE(imported.seen);
    Bytes expected = before;
    expected[softAttack] = 9;
    EXPECT_EQ(readFile("units.eqp"), expected) << "exactly the one byte";
    EXPECT_EQ(readFile("units.eqp.orig"), before) << "the original is kept";
    EXPECT_EQ(shownText("WART", 7), L"9") << "the boxes show what the file now holds";
    EXPECT_FALSE(failed()) << reporter.failures.front();
}

// A CSV with a bad cell offers only "Close" and writes nothing.
TEST_F(DataMenuTest, ACsvWithABadCellOffersOnlyCloseAndWritesNothing) {
    const std::filesystem::path csv = folder.path() / L"units.csv";
    asUser([&] {
        chooseByKeys(MenuCommand::ExportUnits);
        answerFileDialog(csv);
    });
    bool marked = false;
    const std::string exported = csvText(readFile(csv), marked);
    const char separator = exported.find(';') < exported.find(',') ? ';' : ',';
    const std::string edited = withCell(exported, separator, "2", "Soft Attack", "x9");
    writeFile(csv, Bytes(edited.begin(), edited.end()));
    const Bytes before = readFile("units.eqp");

    ReadReport problems;
    asUser([&] {
        chooseByMouse(MenuCommand::ImportUnits);
        answerFileDialog(csv);
        problems = answerReport([](HWND) { pressKey(VK_RETURN); });
    });
    ASSERT_TRUE(problems.seen);
    EXPECT_FALSE(problems.offersAccept) << "only Close";
    EXPECT_NE(problems.text.find(L"x9"), std::wstring::npos) << utf8Text(problems.text);
    EXPECT_EQ(readFile("units.eqp"), before);
    EXPECT_FALSE(std::filesystem::exists("units.eqp.orig"));
}

} // namespace
} // namespace kavrell::test
