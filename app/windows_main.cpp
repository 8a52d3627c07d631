// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-editor.exe: the editor in the native Windows window.
#include "app/windows_command_line.h"
#include "editors/program.h"
#include "platform/wide_text.h"
#include "winview/main_window.h"
#include "winview/message_box_reporter.h"
#include "winview/window_dialogs.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

namespace {

using kavrell::utf8Text;
using kavrell::wideText;

// Splits the line by the Windows quoting rules and skips element 0, the program's name. The rest
// are passed on as UTF-8. The returned array is one block, freed with LocalFree.
std::vector<std::string> argumentsOf(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(commandLine, &count);
    std::vector<std::string> arguments;
    for (int at = 1; at < count; ++at)
        arguments.push_back(utf8Text(wide[at]));
    LocalFree(wide);
    return arguments;
}

std::filesystem::path ownListFolder() {
    const wchar_t* data = _wgetenv(L"LOCALAPPDATA");
    // Without LOCALAPPDATA the base is empty, so the result is the relative kavrell-editor\lists
    // under the current folder.
    const std::filesystem::path base = data ? std::filesystem::path(data) : std::filesystem::path();
    return base / L"kavrell-editor" / L"lists";
}

// --help and --version answer on the console the program was started from, as a
// command-line program would; started from Explorer, in a message box.
void tell(const std::string& text, bool mistake) {
    // A mistake goes to standard error with an error icon; help and version go to standard output.
    const DWORD which = mistake ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE out = GetStdHandle(which);
    // Without a usable standard handle it attaches to the starting process's console, if there is
    // one, and writes through CONOUT$.
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS))
            out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    }
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // The text is written as raw UTF-8 bytes. If the write fails or no console was found, a
        // message box shows it instead.
        if (WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return;
    }
    MessageBoxW(nullptr, wideText(text).c_str(), L"kavrell-editor",
                MB_OK | (mistake ? MB_ICONERROR : MB_ICONINFORMATION));
}

// Keys the window takes skip translation and dispatch. GetMessageW returns 0 on WM_QUIT and -1 on
// error, and both end the loop. After WM_QUIT, wParam holds the status given to PostQuitMessage.
int runUntilEnd(kavrell::win::MainWindow& window) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.takeKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // Read before any window exists, so help, version and mistakes end the process with their
    // status and no window.
    const kavrell::WindowsCommandLine commandLine = kavrell::readWindowsCommandLine(
        argumentsOf(GetCommandLineW()), ownListFolder(), KAVRELL_VERSION);
    if (!commandLine.startWindow) {
        tell(commandLine.text, commandLine.exitStatus != 0);
        return commandLine.exitStatus;
    }
    kavrell::win::MessageBoxReporter reporter;
    kavrell::win::WindowDialogs dialogs;
    kavrell::Program program(reporter, dialogs, commandLine.settings);
    kavrell::win::MainWindow window(program.window, program.dispatcher, instance);
    // The reporter and dialogs get the window only after it is built, because the window is built
    // from the program, which already holds them.
    reporter.setWindow(&window);
    dialogs.setWindow(&window);
    // Ending the program posts WM_QUIT, which ends runUntilEnd with that status.
    program.dispatcher.onEnd([](int status) { PostQuitMessage(status); });
    window.show(show);
    return runUntilEnd(window);
}
