// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "frame.h"
#include "native_control.h"
#include "platform/wide_text.h"

#include "window/data_menu.h"

#include <commctrl.h>

namespace kavrell::win {

namespace {

constexpr wchar_t kWindowClass[] = L"KavrellEditor";
constexpr int kEndCommand = 40001;
// Command ids of the Data menu's items: their MenuCommand values from here on.
constexpr int kFirstDataCommand = 40100;
// Command ids of the controls: their positions in the model from here on.
constexpr int kFirstControlId = 100;
// The icon in the program's resources.
constexpr int kIconResource = 1;
// WS_CLIPCHILDREN keeps the window's own painting off its controls. placeWindow passes the same
// style to AdjustWindowRectEx so that the outer size matches it.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The font of classic Windows dialogs, in points.
constexpr int kFontPoints = 8;

// The window's DPI; before Windows 10 there is one DPI for the whole screen.
UINT dpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // The function is looked up at run time, once, because of the static, since older systems lack
    // it. When it is missing, the screen's vertical DPI is used.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow)
        return dpiForWindow(window);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// Only the keys that the input rules tell apart are mapped; every other key is Key::Other.
Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_TAB:
        return Key::Tab;
    case VK_UP:
        return Key::Up;
    case VK_DOWN:
        return Key::Down;
    case VK_LEFT:
        return Key::Left;
    case VK_RIGHT:
        return Key::Right;
    case 'E':
        return Key::E;
    default:
        return Key::Other;
    }
}

std::wstring windowText(HWND native) {
    // The buffer has room for the text plus its closing zero; the resize keeps only what was
    // copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(native)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(native, text.data(), static_cast<int>(text.size()))));
    return text;
}

void setWindowText(HWND native, const std::wstring& text) {
    // Comparing first avoids a needless repaint when the text is already shown.
    if (windowText(native) != text)
        SetWindowTextW(native, text.c_str());
}

std::set<int> selectedRows(HWND list) {
    // A list that allows only one selection returns an error, a negative value, here; it is then
    // read as zero, and the result is an empty set.
    const auto count = static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> rows(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0)
        SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                     reinterpret_cast<LPARAM>(rows.data()));
    // A set is ordered and holds no duplicates, so it compares directly with the model's
    // selection.
    return {rows.begin(), rows.end()};
}

} // namespace

// The order of steps is needed. The class must exist before the window, and the window before its
// menu and controls. The controls must exist before stacking, fonts and places. placeWindow needs
// the status line's height, which the font sets. redraw then copies the model's first state onto
// the controls.
MainWindow::MainWindow(WindowModel& window, Dispatcher& dispatcher, HINSTANCE instance)
    : model_(window), input_(window, dispatcher), redrawList_(window) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    registerClass(instance);
    createWindow(instance);
    buildMenu();
    buildControls();
    applyStacking();
    applyFontAndPlaces();
    placeWindow();
    redraw();
    // Every click that the dispatcher handles is followed by a redraw of what the model changed.
    dispatcher.onAfterClick([this] { redraw(); });
}

MainWindow::~MainWindow() {
    // Each ListBox puts its list box's own procedure back, so these go before the windows are
    // destroyed.
    lists_.clear();
    if (IsWindow(window_))
        DestroyWindow(window_);
    DeleteObject(font_);
    DestroyIcon(bigIcon_);
    DestroyIcon(smallIcon_);
    // The tip is owned by the main window, so it can already be gone with it; IsWindow guards
    // against destroying it twice.
    if (IsWindow(statusTip_))
        DestroyWindow(statusTip_);
}

void MainWindow::registerClass(HINSTANCE instance) {
    // Both icons come from one resource at the system's large and small icon sizes. They serve the
    // class and are destroyed in the destructor.
    bigIcon_ =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = bigIcon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
}

void MainWindow::createWindow(HINSTANCE instance) {
    const std::wstring caption = wideText(kWindowCaption);
    // `this` travels as the creation parameter; windowProc stores it at WM_NCCREATE.
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, caption.c_str(), kWindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                              nullptr, instance, this);
    // The DPI is read after the window exists, since the per-window query needs one.
    dpi_ = dpiOf(window_);
    statusLine_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                  window_, nullptr, instance, nullptr);
    // A status line too long for the window shows its whole text when the pointer rests on it.
    statusTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 window_, nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes the status line's handle the tool, so the whole line is its area.
    // TTF_SUBCLASS lets the tip watch the mouse by itself. The empty text shows no tip until
    // showStatus sets one.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(statusLine_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(statusTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::buildMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    // The text after the tab only labels the item; the menu itself binds no key.
    AppendMenuW(file, MF_STRING, kEndCommand, L"&End\tCtrl+E");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    HMENU data = CreatePopupMenu();
    for (const MenuItem& item : kDataMenu) {
        if (item.separator())
            AppendMenuW(data, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(data, MF_STRING, kFirstDataCommand + static_cast<int>(item.command),
                        wideText(item.text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(data), wideText(kDataMenuTitle).c_str());
    SetMenu(window_, bar);
}

void MainWindow::buildControls() {
    const std::vector<Control>& controls = model_.controls();
    for (int at = 0; at < static_cast<int>(controls.size()); ++at) {
        const Control& control = controls[at];
        const Control* container = model_.container(control);
        // A container must come before what it holds in the model's order, because its handle is
        // looked up in natives_ by its name.
        HWND parent = container ? natives_[model_.position({container->row->name})] : window_;
        HWND native = createNativeControl(*control.row, parent, kFirstControlId + at);
        natives_.push_back(native);
        drawnTexts_.emplace_back();
        lists_.emplace_back();
        // Only single-selection lists get a ListBox, whose callbacks carry the model position
        // `at`. Lists with several selected items report through LBN_SELCHANGE in command().
        if (control.row->kind == ControlKind::List && !control.row->extendedSelection)
            lists_.back() = std::make_unique<ListBox>(
                native, [this, at](int row) { input_.pressItem(at, row); },
                [this, at](int before, int after) { input_.moveSelection(at, before, after); });
    }
}

// Within each container the table runs from the top of the stacking order down: each control
// goes below those before it. A frame's own edge and caption lie below all it holds.
void MainWindow::applyStacking() {
    // Each control is sent to the bottom in table order, so within one parent the first control
    // ends highest and the last lowest.
    for (HWND native : natives_)
        SetWindowPos(native, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Then each frame lowers its own edge and caption below everything it holds.
    for (std::size_t at = 0; at < natives_.size(); ++at)
        if (model_.controls()[at].row->kind == ControlKind::Frame)
            Frame::lowerEdge(natives_[at]);
}

int MainWindow::pixels(int twips) const {
    // MulDiv rounds the result and keeps the product from overflowing an int.
    return MulDiv(twips, static_cast<int>(dpi_), kTwipsPerInch);
}

// The controls keep their places whatever the window's size: a smaller window shows less.
void MainWindow::applyFontAndPlaces() {
    HFONT previous = font_;
    // A negative height asks for the character height in pixels. At 96 DPI, 8 points gives
    // -MulDiv(8, 96, 72) = -11, rounded from 10.67.
    font_ = CreateFontW(-MulDiv(kFontPoints, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE,
                        FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg 2");
    const auto font = reinterpret_cast<WPARAM>(font_);
    for (std::size_t at = 0; at < natives_.size(); ++at) {
        const Place& place = model_.controls()[at].row->place;
        HWND native = natives_[at];
        // Places are fixed twips turned into pixels, and are not scaled to the window's size.
        SetWindowPos(native, nullptr, pixels(place.left), pixels(place.top), pixels(place.width),
                     pixels(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
        if (model_.controls()[at].row->kind == ControlKind::Frame) {
            // A frame's group box needs its own size, and the frame sets the font of its edge and
            // caption itself.
            Frame::resize(native, pixels(place.width), pixels(place.height));
            Frame::setFont(native, font_);
        } else {
            SendMessageW(native, WM_SETFONT, font, FALSE);
        }
    }
    SendMessageW(statusLine_, WM_SETFONT, font, FALSE);
    // On WM_SIZE the status line fits itself to its parent's width and to the new font.
    SendMessageW(statusLine_, WM_SIZE, 0, 0);
    // The old font is deleted only after every control has been given the new one.
    if (previous)
        DeleteObject(previous);
}

void MainWindow::placeWindow() {
    RECT status{};
    GetWindowRect(statusLine_, &status);
    // The status line's height is added, so that the controls' area stays whole above it.
    RECT frame{0, 0, pixels(kClientArea.width),
               pixels(kClientArea.height) + (status.bottom - status.top)};
    AdjustWindowRectEx(&frame, kWindowStyle, TRUE, WS_EX_CONTROLPARENT);
    // AdjustWindowRectEx gives negative left and top offsets, so the client area, not the outer
    // edge, lands at kClientArea's place.
    SetWindowPos(window_, nullptr, pixels(kClientArea.left) + frame.left,
                 pixels(kClientArea.top) + frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show(int how) {
    ShowWindow(window_, how);
    UpdateWindow(window_);
    // The window is brought to the front so that the user's keys go to it at once.
    SetForegroundWindow(window_);
}

HWND MainWindow::control(ControlId id) const {
    return natives_[model_.position(id)];
}

int MainWindow::positionOf(HWND native) const {
    if (!native)
        return -1;
    // Control ids are the position plus kFirstControlId. The handle check turns away a window
    // whose id falls in range but which is not the native at that position.
    const int at = GetDlgCtrlID(native) - kFirstControlId;
    const bool ours = at >= 0 && at < static_cast<int>(natives_.size()) && natives_[at] == native;
    return ours ? at : -1;
}

void MainWindow::focus(int position) {
    // A position of -1 means no control, and the focus stays where it is.
    if (position >= 0)
        SetFocus(natives_[position]);
}

bool MainWindow::takeKey(const MSG& message) {
    // A true result means the key was taken here and must go no further.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    // Keys for other top-level windows, such as a dialog, are left alone.
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd))
        return false;
    const KeyPress key{keyOf(message.wParam), GetKeyState(VK_SHIFT) < 0,
                       GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
    // When none of the controls has the focus, Frame stands in as the kind.
    const int focused = positionOf(GetFocus());
    const ControlKind kind =
        focused >= 0 ? model_.controls()[focused].row->kind : ControlKind::Frame;
    switch (const KeyMeaning meaning = UserInput::meaningOf(key, kind)) {
    case KeyMeaning::EndProgram:
        input_.end();
        return true;
    case KeyMeaning::FocusNext:
    case KeyMeaning::FocusPrevious:
        // focusAfterTab and stepOption return the position to focus, or -1 to leave the focus as
        // it is.
        focus(input_.focusAfterTab(focused, meaning == KeyMeaning::FocusNext));
        return true;
    case KeyMeaning::PreviousOption:
    case KeyMeaning::NextOption:
        focus(input_.stepOption(focused, meaning));
        return true;
    case KeyMeaning::ForTheControl:
        break;
    }
    return false;
}

void MainWindow::showStatus(const std::string& text) {
    const std::wstring line = wideText(text);
    SendMessageW(statusLine_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(line.c_str()));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(statusLine_);
    // The tip text is empty while the line fits, so no tip shows; otherwise it holds the whole
    // line. `tip` stays alive across the send.
    std::wstring tip = statusFits(line) ? L"" : line;
    tool.lpszText = tip.data();
    SendMessageW(statusTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Whether the status line shows the whole line: measured in the status line's font against
// the width of its one part, less the part's border and the room the status line keeps at
// each end of its text.
bool MainWindow::statusFits(const std::wstring& line) const {
    RECT part{};
    SendMessageW(statusLine_, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    int borders[3] = {};
    SendMessageW(statusLine_, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    HDC context = GetDC(statusLine_);
    const HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(statusLine_, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(context, line.c_str(), static_cast<int>(line.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(statusLine_, context);
    // Example: a part 400 wide, a border of 2 and an average letter of 6 leave room for 400 - 4 -
    // 12 = 384 pixels. A line measuring 385 gets the tip.
    const int room = static_cast<int>(part.right - part.left) - 2 * borders[2] -
                     2 * static_cast<int>(metrics.tmAveCharWidth);
    return extent.cx <= room;
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the creation parameter. Messages before it find no pointer and go to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is set only when CreateWindowExW returns, so handle() sees no message sent during
    // creation.
    if (!self || self->window_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The low word is the command or control id, and the high word is the notification code,
        // which is 0 for a menu item.
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        keepFocusAcrossActivation(LOWORD(wParam) == WA_INACTIVE);
        return 0;
    case WM_CLOSE: // the close box ends the program as End does
        input_.end();
        return 0;
    case WM_SIZE: {
        SendMessageW(statusLine_, WM_SIZE, 0, 0);
        // The tip's lines are no wider than the window.
        SendMessageW(statusTip_, TTM_SETMAXTIPWIDTH, 0, LOWORD(lParam));
        return 0;
    }
    case WM_DPICHANGED: {
        // The high word carries the new DPI. Fonts and places are computed anew before the window
        // takes the suggested rectangle.
        dpi_ = HIWORD(wParam);
        applyFontAndPlaces();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void MainWindow::command(int id, int code) {
    // Only code 0, a menu choice, ends the program; a control notice with the same id does not.
    if (id == kEndCommand && code == 0) {
        input_.end();
        return;
    }
    // While redraw runs, notices raised by the program's own changes are not the user's, so they
    // are dropped.
    if (code == 0 && !drawing_)
        for (const MenuItem& item : kDataMenu)
            if (!item.separator() && id == kFirstDataCommand + static_cast<int>(item.command)) {
                input_.chooseMenuItem(item.command);
                return;
            }
    const int at = id - kFirstControlId;
    // Ids outside the controls' range belong to no control and are ignored.
    if (drawing_ || at < 0 || at >= static_cast<int>(natives_.size()))
        return;
    HWND native = natives_[at];
    switch (model_.controls()[at].row->kind) {
    case ControlKind::Button:
        if (code == BN_CLICKED)
            input_.pressButton(at);
        break;
    case ControlKind::CheckBox:
        if (code == BN_CLICKED)
            input_.tick(at, SendMessageW(native, BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    case ControlKind::Option:
        // The second press of a double click is a press too.
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            input_.pressOption(at);
        break;
    case ControlKind::TextBox:
        // A notice for text equal to what was last drawn comes from the program's own
        // SetWindowTextW, and is not typing.
        if (code == EN_CHANGE && windowText(native) != drawnTexts_[at]) {
            drawnTexts_[at] = windowText(native);
            input_.type(at, utf8Text(drawnTexts_[at]));
        }
        break;
    case ControlKind::List:
        // Single-selection lists report through their ListBox callbacks instead.
        if (code == LBN_SELCHANGE && model_.controls()[at].row->extendedSelection)
            input_.selectNotes(at, selectedRows(native));
        break;
    case ControlKind::Frame:
    case ControlKind::Label:
        break;
    }
}

void MainWindow::redraw() {
    // The focused position is taken before drawing, since drawing may hide or disable that
    // control.
    const int focused = positionOf(GetFocus());
    drawing_ = true;
    for (const ControlChange& change : redrawList_.take())
        draw(change);
    drawing_ = false;
    // If the focused control can no longer take the focus, it moves on along the tab chain.
    keepFocusUsable(focused);
}

// The window gives the focus back to the control that had it when the window was left, as
// dialogs do; the first time, to the first control of the tab chain.
void MainWindow::keepFocusAcrossActivation(bool leaving) {
    if (leaving) {
        focusWhenLeft_ = positionOf(GetFocus());
        return;
    }
    // The remembered control may have become unusable meanwhile. Then the focus goes to the first
    // control of the tab chain, found by a Tab from -1.
    const bool back = focusWhenLeft_ >= 0 && input_.takesFocus(focusWhenLeft_);
    focus(back ? focusWhenLeft_ : input_.focusAfterTab(-1, true));
}

void MainWindow::keepFocusUsable(int focused) {
    if (focused >= 0 && !input_.takesFocus(focused))
        focus(input_.focusAfterTab(focused, true));
}

void MainWindow::draw(const ControlChange& change) {
    const Control& control = model_.controls()[change.position];
    HWND native = natives_[change.position];
    const std::wstring text = wideText(control.text);
    switch (control.row->kind) {
    case ControlKind::Frame:
        Frame::setCaption(native, text);
        break;
    case ControlKind::Button:
    case ControlKind::Label:
        setWindowText(native, text);
        break;
    case ControlKind::TextBox:
        drawText(change.position, native);
        break;
    case ControlKind::CheckBox:
    case ControlKind::Option:
        setWindowText(native, text);
        SendMessageW(native, BM_SETCHECK, control.value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case ControlKind::List:
        drawItems(change.position, native, change.itemsChanged);
        break;
    }
    drawEnabled(change.position);
    // Only the control's own WS_VISIBLE style is compared; IsWindowVisible would also depend on
    // its parents.
    const bool shown = (GetWindowLongPtrW(native, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != control.visible)
        ShowWindow(native, control.visible ? SW_SHOWNA : SW_HIDE);
}

// A text set by a handler is shown from its first character; a typed one is left alone, since
// the box only changes when the model holds another text. A box may not keep every character
// (Wine's single-line box drops line breaks): the model keeps the text all the same, and the
// box's own change notice for it is no typing.
void MainWindow::drawText(int position, HWND native) {
    const std::wstring text = wideText(model_.controls()[position].text);
    // Nothing is done when the box and the last drawn text both match the model.
    if (windowText(native) == text && drawnTexts_[position] == text)
        return;
    SetWindowTextW(native, text.c_str());
    // The caret goes to the start, so the text shows from its first character.
    SendMessageW(native, EM_SETSEL, 0, 0);
    // What the box actually kept is recorded, so that a later edit is compared against it.
    drawnTexts_[position] = windowText(native);
}

// Items are filled anew only when they changed; a change of the selection alone keeps the list
// where it is scrolled.
void MainWindow::drawItems(int position, HWND native, bool itemsChanged) {
    const Control& control = model_.controls()[position];
    if (itemsChanged) {
        std::vector<std::wstring> items;
        items.reserve(control.items.size());
        for (const std::string& item : control.items)
            items.push_back(wideText(item));
        // A ListBox refill keeps the scroll place; lists with several selected items get a plain
        // fill.
        if (lists_[position])
            lists_[position]->fill(items);
        else
            ListBox::fillItems(native, items);
    }
    if (!control.row->extendedSelection) {
        // A single-selection list shows the lowest index of the set, or -1 when the set is empty.
        ListBox::select(native, control.selection.empty() ? -1 : *control.selection.begin());
        return;
    }
    // A selection that already matches is left alone, so the list is not cleared and set again.
    if (selectedRows(native) == control.selection)
        return;
    // An index of -1 makes LB_SETSEL act on every item. All are cleared first, then each selected
    // row is set.
    SendMessageW(native, LB_SETSEL, FALSE, -1);
    for (int row : control.selection)
        SendMessageW(native, LB_SETSEL, TRUE, row);
}

// A change of a frame's state is drawn on everything it holds.
void MainWindow::drawEnabled(int position) {
    const std::vector<Control>& controls = model_.controls();
    for (int at = 0; at < static_cast<int>(controls.size()); ++at) {
        bool inside = false;
        // The walk goes up from each control through its containers. The control is inside when
        // it, or one of its containers, is the changed control.
        for (const Control* c = &controls[at]; c && !inside; c = model_.container(*c))
            inside = c == &controls[position];
        if (!inside)
            continue;
        // enabledThroughFrames gives each held control the state its frames allow it.
        const bool enabled = enabledThroughFrames(model_, controls[at]);
        EnableWindow(natives_[at], enabled);
        // A frame's edge and caption are greyed through Frame::enable as well.
        if (controls[at].row->kind == ControlKind::Frame)
            Frame::enable(natives_[at], enabled);
    }
}

} // namespace kavrell::win
