// SPDX-License-Identifier: GPL-3.0-or-later
#include "input.h"

#include <functional>
#include <vector>

namespace kavrell::test {

namespace {

// A virtual-key event with no scan code; up chooses the release instead of the press.
INPUT keyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// With KEYEVENTF_UNICODE the character itself travels in wScan and wVk stays 0, so text such as
// "ä" arrives whatever the keyboard layout.
INPUT characterInput(wchar_t character, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = character;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// A single SendInput call puts the whole batch into the input queue together, unmixed with other
// input.
void send(std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace

// No move flag is set, so the press and release land wherever the pointer already is.
void pressMouseButton() {
    std::vector<INPUT> inputs(2);
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send(inputs);
}

void clickAt(POINT screen, const std::function<void()>& settle) {
    // Wine moves the pointer on its display and learns of it back from there, while
    // delivering what is queued; a press sent before that would land where the pointer was.
    // So the pointer is moved, the queue delivered, and only then is the button pressed.
    for (int tries = 0; tries < 20; ++tries) {
        SetCursorPos(screen.x, screen.y);
        settle();
        POINT now{};
        GetCursorPos(&now);
        // The loop stops once the system reports the pointer at the point. After 20 tries the
        // press is sent anyway.
        if (now.x == screen.x && now.y == screen.y)
            break;
    }
    pressMouseButton();
    settle();
}

POINT middleOf(HWND native) {
    RECT place{};
    GetWindowRect(native, &place);
    // GetWindowRect gives screen coordinates, and integer halves are used: left 10 and right 21
    // give x = 15.
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

// Scans the top 40 rows from the right edge, over 79 columns, asking the window by WM_NCHITTEST
// what lies at each point. The first HTCLOSE found is near the box's top right, so the result is
// moved 3 pixels left and down to land inside it.
POINT closeBoxOf(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    for (int y = frame.top; y < frame.top + 40; ++y)
        for (int x = frame.right - 1; x > frame.right - 80; --x) {
            // Casting to short keeps negative coordinates, such as those on a monitor left of the
            // main one, signed inside MAKELPARAM's 16-bit halves.
            const LPARAM at = MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
            if (SendMessageW(window, WM_NCHITTEST, 0, at) == HTCLOSE)
                return {x - 3, y + 3};
        }
    return {-1, -1};
}

// Control goes down before Shift and both are released in reverse order, all in one batch, so the
// key is seen with both held.
void pressKey(WORD virtualKey, bool shift, bool control) {
    std::vector<INPUT> inputs;
    if (control)
        inputs.push_back(keyInput(VK_CONTROL, false));
    if (shift)
        inputs.push_back(keyInput(VK_SHIFT, false));
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    if (shift)
        inputs.push_back(keyInput(VK_SHIFT, true));
    if (control)
        inputs.push_back(keyInput(VK_CONTROL, true));
    send(inputs);
}

// VK_MENU is the Alt key. It wraps the press and release of the key.
void pressAltKey(WORD virtualKey) {
    std::vector<INPUT> inputs{keyInput(VK_MENU, false), keyInput(virtualKey, false),
                              keyInput(virtualKey, true), keyInput(VK_MENU, true)};
    send(inputs);
}

// Each character is sent as a press and a release, and the whole text goes as one batch.
void typeCharacters(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t character : text) {
        inputs.push_back(characterInput(character, false));
        inputs.push_back(characterInput(character, true));
    }
    send(inputs);
}

} // namespace kavrell::test
