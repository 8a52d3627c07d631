// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-editor.exe itself, started as a player starts it: its command line, and the two ways
// to end it, Ctrl+E from a text box and the close box, each with exit status 0.
#include "input.h"
#include "win_fixture.h"

#include <cstdlib>

namespace kavrell::test {
namespace {

// The program under test, named by the test command.
std::wstring editorPath() {
    const wchar_t* path = _wgetenv(L"KAVRELL_EDITOR_EXE");
    return path ? path : L"";
}

class EditorExe : public ::testing::Test {
  protected:
    void SetUp() override {
        if (editorPath().empty())
            GTEST_SKIP() << "KAVRELL_EDITOR_EXE names no kavrell-editor.exe";
    }
    void TearDown() override {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    // Starts the editor with `arguments`; its standard output goes to `output` when given.
    void start(const std::wstring& arguments, HANDLE output = nullptr) {
        std::wstring commandLine = L"\"" + editorPath() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (output) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = output;
            startup.hStdError = output;
        }
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr,
                                   0, nullptr, nullptr, &startup, &process));
    }

    [[nodiscard]] HWND waitForWindow() const {
        const std::wstring caption = kavrell::wideText(kWindowCaption);
        for (int tries = 0; tries < 300; ++tries) {
            if (HWND found = FindWindowW(L"KavrellEditor", caption.c_str());
                found && IsWindowVisible(found))
                return found;
            Sleep(50);
        }
        return nullptr;
    }

    [[nodiscard]] DWORD exitCode(DWORD waitMilliseconds = 20000) const {
        if (WaitForSingleObject(process.hProcess, waitMilliseconds) != WAIT_OBJECT_0)
            return 999;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    // The middle of a control of the window, from its place in the table.
    static POINT middleOfControl(HWND window, ControlId id) {
        const WindowModel model;
        const Place& place = model.at(id).row->place;
        const int dpi = static_cast<int>(GetDpiForWindow(window));
        POINT middle{MulDiv(place.left + place.width / 2, dpi, 1440),
                     MulDiv(place.top + place.height / 2, dpi, 1440)};
        ClientToScreen(window, &middle);
        return middle;
    }

    PROCESS_INFORMATION process{};
};

TEST_F(EditorExe, VersionAndHelpAnswerOnTheConsoleAndAMistakeIsStatusOne) {
    const struct {
        const wchar_t* arguments;
        DWORD status;
        const char* saying;
    } cases[] = {
        {L"--version", 0, "kavrell-editor 1.0.0"},
        {L"--help", 0, "--list-folder"},
        {L"--no-such-option", 1, "no-such-option"},
        {L"units.eqp", 1, "units.eqp"}, // an argument that is no option is refused too
    };
    for (const auto& each : cases) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE reading = nullptr;
        HANDLE writing = nullptr;
        ASSERT_TRUE(CreatePipe(&reading, &writing, &inherit, 0));
        start(each.arguments, writing);
        CloseHandle(writing);
        std::string output;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        CloseHandle(reading);
        const DWORD status = exitCode();
        EXPECT_EQ(status, each.status) << output;
        EXPECT_NE(output.find(each.saying), std::string::npos) << output;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        process = {};
    }
}

TEST_F(EditorExe, CtrlEFromATextBoxEndsWithStatusZero) {
    start(L"");
    HWND window = waitForWindow();
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    clickAt(middleOfControl(window, controls::UNAME), [] { Sleep(100); });
    pressKey('E', false, true);
    EXPECT_EQ(exitCode(), 0u);
}

TEST_F(EditorExe, TheCloseBoxEndsWithStatusZero) {
    start(L"");
    HWND window = waitForWindow();
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    const POINT box = closeBoxOf(window);
    ASSERT_GE(box.x, 0) << "the window has a close box";
    // A press that reached the other program only as its window became active is tried again.
    for (int tries = 0; tries < 5 && exitCode(0) == 999; ++tries) {
        clickAt(box, [] { Sleep(200); });
        (void)exitCode(3000);
    }
    EXPECT_EQ(exitCode(), 0u);
}

} // namespace
} // namespace kavrell::test
