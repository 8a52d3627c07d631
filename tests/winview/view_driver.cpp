// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows window on the test's display, driven with real input events for the window's
// contract.
#include "dialog_user.h"
#include "input.h"
#include "platform/wide_text.h"
#include "view_contract/driver.h"
#include "win_fixture.h"
#include "winview/main_window.h"
#include "winview/message_box_reporter.h"

#include <commctrl.h>

#include <algorithm>
#include <thread>

namespace kavrell::test {
namespace {

// Looks a key up in a table of sixteen pairs and returns its virtual-key code. A key missing from
// the table gives 0.
WORD virtualKey(Key key) {
    static constexpr std::pair<Key, WORD> kKeys[] = {
        {Key::Tab, VK_TAB},      {Key::Up, VK_UP},
        {Key::Down, VK_DOWN},    {Key::Left, VK_LEFT},
        {Key::Right, VK_RIGHT},  {Key::Space, VK_SPACE},
        {Key::Home, VK_HOME},    {Key::End, VK_END},
        {Key::PageUp, VK_PRIOR}, {Key::PageDown, VK_NEXT},
        {Key::A, 'A'},           {Key::K, 'K'},
        {Key::E, 'E'},           {Key::One, '1'},
        {Key::Seven, '7'},       {Key::Zero, '0'}};
    for (const auto& [ours, native] : kKeys)
        if (ours == key)
            return native;
    return 0;
}

// Returns the outer rectangle of the native window in screen coordinates. If GetWindowRect fails,
// the zero-initialised rectangle comes back as all zeros.
ScreenPlace screenPlace(HWND native) {
    RECT place{};
    GetWindowRect(native, &place);
    return {place.left, place.top, place.right, place.bottom};
}

// A key to the button of the box that has the focus, or a click on one of its buttons.
void answerBox(HWND box, Answer answer) {
    // Enter, Escape and Space go through the keyboard to whichever button of the box has the
    // focus. Cancel and Proceed click the button with that dialog id. A value outside these five
    // cases does nothing.
    switch (answer) {
    case Answer::Enter:
        return pressKey(VK_RETURN);
    case Answer::Escape:
        return pressKey(VK_ESCAPE);
    case Answer::Space:
        return pressKey(VK_SPACE);
    case Answer::Cancel:
        return clickClosingButton(box, IDCANCEL);
    case Answer::Proceed:
        return clickClosingButton(box, IDOK);
    }
}

// Every action that sends input ends in settle(), so the queries that follow see what the input
// led to. Members are built in declaration order: program_, then reporter_, then view_.
class WinViewDriver : public ViewDriver {
  public:
    explicit WinViewDriver(Program& program)
        : program_(program), view_(program.window, program.dispatcher, GetModuleHandleW(nullptr)) {
        // The reporter is pointed at view_ before the window is shown. Any box it raises from then
        // on belongs to this window.
        reporter_.setWindow(&view_);
        view_.show(SW_SHOWNORMAL);
        // Settling first delivers the show and activation messages. Without it, the foreground
        // check below could run before activation.
        settle();
        EXPECT_EQ(GetForegroundWindow(), view_.handle()) << "the window is the active one";
    }

    void click(ControlId id) override { clickPoint(middleOf(native(id))); }

    void clickRow(ControlId list, int row) override { test::clickRow(view_, native(list), row); }

    // Picks a random point inside the client area. For example, with a client 800 wide, a random
    // value of 1234 gives x = 1234 % 800 = 434. The verdict is worked out from the state before
    // the click, because the click may change it.
    Allowed clickSomewhere(std::mt19937& random, std::string& described) override {
        RECT client{};
        GetClientRect(view_.handle(), &client);
        POINT at{static_cast<LONG>(random() % client.right),
                 static_cast<LONG>(random() % client.bottom)};
        ClientToScreen(view_.handle(), &at);
        HWND target = WindowFromPoint(at);
        // A point on a child window of a control resolves to that control's position. A point on
        // no control gives -1, which is described as "the window".
        const int position = controlOf(target);
        const Allowed allowed = allowedForClick(target, position, at);
        described = "a click on " +
                    (position >= 0 ? std::string(rowAt(position)->name) : "the window") + " at " +
                    std::to_string(at.x) + "," + std::to_string(at.y);
        // The click is followed by settle(), so the returned verdict is compared against a window
        // that has finished reacting.
        clickAt(at, [this] { settle(); });
        return allowed;
    }

    void press(Key key, bool shift, bool control) override {
        pressKey(virtualKey(key), shift, control);
        settle();
    }

    void type(std::string_view text) override {
        typeCharacters(wideText(text));
        settle();
    }

    // Tab, or a focus outside the known controls, gives the default Allowed. A Button gives true
    // only for Space. Frames and labels fall through to the default.
    [[nodiscard]] Allowed allowedForKey(Key key) const override {
        const int focused = view_.positionOf(GetFocus());
        if (key == Key::Tab || focused < 0)
            return {};
        switch (rowAt(focused)->kind) {
        case ControlKind::TextBox:
        case ControlKind::CheckBox:
            return {false, focused};
        case ControlKind::Button:
            return {key == Key::Space};
        case ControlKind::List:
            // A key in a list may move its selection: a click; in the notes, only a choice.
            return isNotes(focused) ? Allowed{false, focused} : Allowed{true};
        case ControlKind::Option:
            return {true};
        case ControlKind::Frame:
        case ControlKind::Label:
            break;
        }
        return {};
    }

    void focus(ControlId id) override {
        SetFocus(native(id));
        settle();
    }

    // Appends "(index)" only for indexed rows. For example, a row named X with index 3 gives
    // "X(3)", and an unindexed one gives "X".
    [[nodiscard]] std::string focusName() const override {
        const int at = view_.positionOf(GetFocus());
        if (at < 0)
            return "none";
        const ControlRow& row = *rowAt(at);
        return std::string(row.name) +
               (row.index >= 0 ? "(" + std::to_string(row.index) + ")" : "");
    }

    void settle() override { test::settle(view_); }

    [[nodiscard]] std::string shownText(ControlId id) const override {
        HWND shown = native(id);
        // The buffer holds one more character for the terminator. It is then cut to the count
        // GetWindowTextW reports as copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(shown)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(shown, text.data(), static_cast<int>(text.size()))));
        return utf8Text(text);
    }
    [[nodiscard]] bool shown(ControlId id) const override {
        return IsWindowVisible(native(id)) != FALSE;
    }
    [[nodiscard]] bool enabled(ControlId id) const override {
        return IsWindowEnabled(native(id)) != FALSE;
    }
    [[nodiscard]] bool checked(ControlId id) const override {
        return SendMessageW(native(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    [[nodiscard]] int itemCount(ControlId list) const override {
        return static_cast<int>(SendMessageW(native(list), LB_GETCOUNT, 0, 0));
    }
    [[nodiscard]] std::string item(ControlId list, int row) const override {
        HWND box = native(list);
        // LB_ERR means the row does not exist. A readable placeholder naming the row is returned
        // instead of text.
        const auto length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        if (length == LB_ERR)
            return "(no item " + std::to_string(row) + ")";
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return utf8Text(text);
    }
    [[nodiscard]] int markedRow(ControlId list) const override {
        // LB_GETCARETINDEX gives the row with the focus rectangle. This can differ from the
        // selected row.
        return static_cast<int>(SendMessageW(native(list), LB_GETCARETINDEX, 0, 0));
    }
    [[nodiscard]] int selectedRow(ControlId list) const override {
        const auto selected = SendMessageW(native(list), LB_GETCURSEL, 0, 0);
        // When nothing is selected, the list answers LB_ERR, which is reported as -1.
        return selected == LB_ERR ? -1 : static_cast<int>(selected);
    }
    [[nodiscard]] int firstShownRow(ControlId list) const override {
        return static_cast<int>(SendMessageW(native(list), LB_GETTOPINDEX, 0, 0));
    }
    // Puts the row near the middle of the visible rows. For example, a client 200 high with items
    // 16 high shows 12 rows, so row 30 gets top index 24. Rows near the start clamp to 0, and an
    // item height of 0 counts as one row.
    void scrollTo(ControlId list, int row) override {
        HWND box = native(list);
        RECT client{};
        GetClientRect(box, &client);
        const auto height = static_cast<int>(SendMessageW(box, LB_GETITEMHEIGHT, 0, 0));
        const int rows = height > 0 ? client.bottom / height : 1;
        SendMessageW(box, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(row - rows / 2, 0)), 0);
        settle();
    }
    [[nodiscard]] std::string windowTitle() const override {
        // Captions longer than 127 characters come back cut short.
        wchar_t caption[128]{};
        GetWindowTextW(view_.handle(), caption, 128);
        return utf8Text(caption);
    }
    [[nodiscard]] bool rightAligned(ControlId box) const override {
        return (GetWindowLongPtrW(native(box), GWL_STYLE) & ES_RIGHT) != 0;
    }
    [[nodiscard]] bool readOnly(ControlId box) const override {
        return (GetWindowLongPtrW(native(box), GWL_STYLE) & ES_READONLY) != 0;
    }
    [[nodiscard]] int maxLength(ControlId box) const override {
        return static_cast<int>(SendMessageW(native(box), EM_GETLIMITTEXT, 0, 0));
    }
    [[nodiscard]] int cursorPosition(ControlId box) const override {
        DWORD start = 0;
        // EM_GETSEL writes the selection start through wParam. That start is taken as the cursor
        // position.
        SendMessageW(native(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return static_cast<int>(start);
    }
    [[nodiscard]] std::string statusLineText() const override {
        HWND line = view_.statusLine();
        // Only the low word of the answer is the text length of part 0. The buffer gets one more
        // character for the terminator, which is cut off afterwards.
        const auto length = LOWORD(SendMessageW(line, SB_GETTEXTLENGTHW, 0, 0));
        std::wstring text(length + 1u, L'\0');
        SendMessageW(line, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(length);
        return utf8Text(text);
    }
    [[nodiscard]] std::string statusLineTip() const override {
        wchar_t text[1024] = {};
        // The tool is identified by the main window together with the status line's handle as its
        // id. It must match how the tip was registered, or TTM_GETTEXTW finds no text.
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = view_.handle();
        tool.uId = reinterpret_cast<UINT_PTR>(view_.statusLine());
        tool.lpszText = text;
        SendMessageW(view_.statusTip(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
        return utf8Text(text);
    }
    [[nodiscard]] ScreenPlace place(ControlId id) const override { return screenPlace(native(id)); }
    [[nodiscard]] ScreenPlace statusLinePlace() const override {
        return screenPlace(view_.statusLine());
    }
    [[nodiscard]] ScreenPlace windowInside() const override {
        RECT inside{};
        GetClientRect(view_.handle(), &inside);
        // The client rectangle is passed as two points and mapped from client to screen
        // coordinates.
        MapWindowPoints(view_.handle(), nullptr, reinterpret_cast<POINT*>(&inside), 2);
        return {inside.left, inside.top, inside.right, inside.bottom};
    }
    [[nodiscard]] Reporter& ownReporter() override { return reporter_; }

    // The message box runs its own modal loop on the window's thread: the user answers it from
    // a thread of their own once it is shown with the focus on a button.
    [[nodiscard]] Asked clickAnswering(ControlId id, Answer answer) override {
        Asked asked;
        const DWORD windowThread = GetCurrentThreadId();
        std::thread user([&] {
            HWND box = dialogOf(windowThread, {});
            // If no box appears, asked stays with seen false.
            if (!box)
                return;
            asked.seen = true;
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, kMessageBoxText, text, 1024);
            asked.text = utf8Text(text);
            answerBox(box, answer);
            // An answer that leaves the box open is recorded. Cancel is then posted so that the
            // modal loop, and with it click(), can end.
            if (!closes(box)) {
                asked.stayed = true;
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            }
        });
        click(id);
        user.join();
        return asked;
    }

    void close() override {
        // A negative x means no close box was found. The ASSERT then leaves the method before any
        // click.
        const POINT box = closeBoxOf(view_.handle());
        ASSERT_GE(box.x, 0) << "the window has a close box";
        clickPoint(box);
    }
    [[nodiscard]] long long randomEventsPerState() const override { return 60; }

  private:
    [[nodiscard]] HWND native(ControlId id) const { return view_.control(id); }
    void clickPoint(POINT screen) {
        clickAt(screen, [this] { settle(); });
    }

    [[nodiscard]] const ControlRow* rowAt(int position) const {
        // A negative position gives nullptr, so callers check the position first.
        return position < 0 ? nullptr : program_.window.controls()[position].row;
    }
    [[nodiscard]] bool isNotes(int position) const {
        // Only a list with extended selection counts as the notes.
        return position >= 0 && rowAt(position)->extendedSelection;
    }
    // The control a native window belongs to: itself, or the frame its group box draws.
    [[nodiscard]] int controlOf(HWND shown) const {
        for (HWND at = shown; at; at = GetParent(at))
            if (const int position = view_.positionOf(at); position >= 0)
                return position;
        return -1;
    }

    [[nodiscard]] Allowed allowedForClick(HWND target, int position, POINT at) const {
        // The click counts for a control only when it hit that control's own native window. Hits
        // on child windows or uncovered areas give the default.
        if (position < 0 || native({rowAt(position)->name, rowAt(position)->index}) != target)
            return {}; // the window, a frame's edge or the status line
        switch (rowAt(position)->kind) {
        case ControlKind::Button:
        case ControlKind::Option:
            return {true};
        case ControlKind::List: {
            if (isNotes(position))
                return {false, position};
            POINT inside = at;
            ScreenToClient(target, &inside);
            RECT client{};
            GetClientRect(target, &client);
            // For a point outside the client area or below the last item, LB_ITEMFROMPOINT sets
            // the high word to 1. So only a point inside the client area with a high word of 0
            // lies on an item.
            const auto found = static_cast<DWORD>(
                SendMessageW(target, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y)));
            return {PtInRect(&client, inside) && HIWORD(found) == 0};
        }
        case ControlKind::TextBox:
        case ControlKind::CheckBox:
            return {false, position};
        case ControlKind::Frame:
        case ControlKind::Label:
            break;
        }
        return {};
    }

    Program& program_;
    win::MessageBoxReporter reporter_;
    win::MainWindow view_;
};

} // namespace

// The window is shown and settled while the driver is being built, so the caller receives a ready
// window.
std::unique_ptr<ViewDriver> showView(Program& program) {
    return std::make_unique<WinViewDriver>(program);
}

} // namespace kavrell::test
