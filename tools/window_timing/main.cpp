// SPDX-License-Identifier: GPL-3.0-or-later
// Times kavrell-editor.exe as a player meets it, for the README's figures under Wine: from the
// start of the process to its window shown, and the slowest clicks on the game's files at
// c:\kv\... (List Equipment Units, List Units in Game, Read Files). A click is its button's
// notice sent to the window and answered once the editor has done the click and redrawn what
// changed; a round trip of a message that does nothing is measured beside it.
// Usage: kavrell-window-timing <kavrell-editor.exe> <runs>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

double now() {
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND waitForWindow() {
    for (int tries = 0; tries < 60000; ++tries) {
        HWND found = FindWindowW(L"KavrellEditor", nullptr);
        if (found && IsWindowVisible(found))
            return found;
        Sleep(1);
    }
    return nullptr;
}

HWND button(HWND window, const wchar_t* text) {
    struct Search {
        const wchar_t* text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            auto* each = reinterpret_cast<Search*>(data);
            wchar_t shown[64] = {};
            GetWindowTextW(child, shown, 64);
            if (std::wcscmp(shown, each->text) != 0)
                return TRUE;
            each->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Milliseconds from the button's notice to the editor having done the click and painted.
double click(HWND window, const wchar_t* text) {
    HWND pressed = button(window, text);
    if (!pressed || !IsWindowEnabled(pressed)) {
        std::fwprintf(stderr, L"no enabled button \"%ls\"\n", text);
        std::exit(1);
    }
    const double start = now();
    SendMessageW(GetParent(pressed), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pressed), BN_CLICKED),
                 reinterpret_cast<LPARAM>(pressed));
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return now() - start;
}

double roundTrip(HWND window) {
    const double start = now();
    SendMessageW(window, WM_NULL, 0, 0);
    return now() - start;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %8.1f ms  min %8.1f  max %8.1f  (%zu runs)\n", what,
                times[times.size() / 2], times.front(), times.back(), times.size());
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3) {
        std::fwprintf(stderr, L"usage: kavrell-window-timing <kavrell-editor.exe> <runs>\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[2]));
    std::map<std::string, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        const double start = now();
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process))
            return 1;
        HWND window = waitForWindow();
        if (!window)
            return 1;
        times["start to window shown"].push_back(now() - start);
        WaitForInputIdle(process.hProcess, 60000);
        times["start to waiting for input"].push_back(now() - start);
        times["message round trip"].push_back(roundTrip(window));
        click(window, L"Open All");
        times["List Equipment Units"].push_back(click(window, L"List Equipment Units"));
        times["List Units in Game"].push_back(click(window, L"List Units in Game"));
        click(window, L"Full UPL Editor");
        times["Read Files"].push_back(click(window, L"Read Files"));
        PostMessageW(window, WM_CLOSE, 0, 0);
        WaitForSingleObject(process.hProcess, 60000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    for (const auto& [what, each] : times)
        report(what.c_str(), each);
    return 0;
}
