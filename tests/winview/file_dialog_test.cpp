// SPDX-License-Identifier: GPL-3.0-or-later
// The system's open and save dialogs as the Data menu shows them: the user types a path or
// picks the second file type with the keyboard, and Escape cancels. The program's current
// folder, where the list files live, stays where it was.
#include "dialog_user.h"
#include "win_fixture.h"

#include "winview/file_dialog.h"

#include <filesystem>
#include <functional>
#include <thread>

namespace kavrell::test {
namespace {

// The file name box and the type list of the system's file dialogs.
constexpr int kFileNameBox = 0x480;
constexpr int kFileNameCombo = 0x47c;
constexpr int kTypeList = 0x470;

const std::vector<win::DialogFileType> kTypes = {
    {L"CSV for Excel on this system (*.csv)", L"*.csv"},
    {L"CSV, UTF-8 with commas (*.csv)", L"*.csv"},
};

class FileDialogTest : public WinViewTest {
  protected:
    // Opens a dialog with `open` on the window's thread; the user answers it with `act`. A
    // dialog the answer left open is cancelled, so that the test ends.
    std::optional<win::ChosenFile>
    answering(const std::wstring& title,
              const std::function<std::optional<win::ChosenFile>()>& open,
              const std::function<void(HWND dialog)>& act) {
        const DWORD windowThread = GetCurrentThreadId();
        std::thread user([&] {
            HWND dialog = dialogOf(windowThread, title);
            seen = dialog != nullptr;
            if (!dialog)
                return;
            act(dialog);
            stayed = !closes(dialog);
            if (stayed)
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        std::optional<win::ChosenFile> chosen = open();
        user.join();
        settle();
        return chosen;
    }
    std::optional<win::ChosenFile> save(const std::function<void(HWND dialog)>& act) {
        return answering(
            L"Export Units",
            [this] {
                return win::askSaveFile(view.handle(), L"Export Units", L"units.csv", kTypes);
            },
            act);
    }
    std::optional<win::ChosenFile> open(const std::function<void(HWND dialog)>& act) {
        return answering(
            L"Import Units",
            [this] { return win::askOpenFile(view.handle(), L"Import Units", kTypes); }, act);
    }

    // The user types a whole path over the suggested name, and Enter.
    static void typePathAndEnter(const std::filesystem::path& path) {
        pressKey(VK_HOME);
        pressKey(VK_END, true);
        typeCharacters(path.wstring());
        Sleep(200);
        pressKey(VK_RETURN);
    }

    bool seen = false;
    bool stayed = false;
};

TEST_F(FileDialogTest, TheSaveDialogGivesThePathTypedAndTheTypeChosen) {
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path target = folder.path() / L"export" / L"einheiten \u00e4.csv";
    std::filesystem::create_directory(folder.path() / L"export");
    const DWORD windowThread = GetCurrentThreadId();
    std::wstring typeShown;
    bool typeFocused = false;
    const struct {
        const char* how;
        std::function<void(HWND)> act;
        int type;
    } answers[] = {
        {"the name typed, the first type", [&](HWND) { typePathAndEnter(target); }, 0},
        {"the second type picked with Alt+T and Down",
         [&](HWND dialog) {
             pressAltKey('T');
             Sleep(200);
             typeFocused = focusOf(windowThread) == GetDlgItem(dialog, kTypeList);
             pressKey(VK_DOWN);
             Sleep(200);
             typeShown = textOf(GetDlgItem(dialog, kTypeList));
             pressAltKey('N');
             Sleep(200);
             typePathAndEnter(target);
         },
         1},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.how);
        const std::optional<win::ChosenFile> chosen = save(answer.act);
        ASSERT_TRUE(seen);
        EXPECT_FALSE(stayed);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(std::filesystem::path(chosen->path), target);
        EXPECT_EQ(chosen->type, answer.type);
        EXPECT_EQ(std::filesystem::current_path(), before) << "the list files' folder stays";
        EXPECT_FALSE(std::filesystem::exists(target)) << "the dialog only names the file";
    }
    EXPECT_TRUE(typeFocused) << "Alt+T reaches the type list";
    EXPECT_EQ(typeShown, kTypes[1].name);
}

TEST_F(FileDialogTest, TheSaveDialogSuggestsTheNameAndEscapeCancels) {
    std::wstring suggested;
    const std::optional<win::ChosenFile> chosen = save([&](HWND dialog) {
        HWND name = GetDlgItem(dialog, kFileNameBox);
        suggested = textOf(name ? name : GetDlgItem(dialog, kFileNameCombo));
        pressKey(VK_ESCAPE);
    });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(stayed);
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(suggested, L"units.csv");
}

TEST_F(FileDialogTest, TheOpenDialogTakesOnlyAFileThatExists) {
    const std::filesystem::path existing = folder.path() / L"units.csv";
    writeFile(existing, Bytes{'a', '\r', '\n'});
    const std::optional<win::ChosenFile> chosen = open([&](HWND) { typePathAndEnter(existing); });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(stayed);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::path(chosen->path), existing);

    const std::optional<win::ChosenFile> missing = open([&](HWND) {
        typePathAndEnter(folder.path() / L"missing.csv");
        // The dialog says the file is not there; the user takes note and cancels.
        Sleep(500);
        pressKey(VK_RETURN);
        Sleep(500);
        pressKey(VK_ESCAPE);
    });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(missing.has_value());
}

} // namespace
} // namespace kavrell::test
