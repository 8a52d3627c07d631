// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list_box.h"

#include "window/dispatcher.h"
#include "window/drawing_rules.h"
#include "window/redraw_list.h"
#include "window/user_input.h"
#include "window/window_model.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace kavrell::win {

inline constexpr int kTwipsPerInch = 1440;

// The native Windows window that draws the window model: one native control per control of
// the table at its place (twips at the window's DPI), in its stacking order, with the menus
// "File" / "&End" and "&Data", and a status line under the controls. What the user does goes to the
// window's contract (UserInput), which says what is a click; after every click the changed
// controls are drawn anew.
class MainWindow {
  public:
    MainWindow(WindowModel& window, Dispatcher& dispatcher, HINSTANCE instance);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window and gives the focus to the first control of the tab chain.
    void show(int how);

    [[nodiscard]] HWND handle() const { return window_; }
    // The native control that draws a control of the model.
    [[nodiscard]] HWND control(ControlId id) const;
    [[nodiscard]] HWND statusLine() const { return statusLine_; }
    // The tip that shows a status line too long for the window whole.
    [[nodiscard]] HWND statusTip() const { return statusTip_; }
    [[nodiscard]] int positionOf(HWND native) const;

    // Takes the keys that belong to the window rather than to the focused control (Tab,
    // Shift+Tab, Ctrl+E, the arrows in an option group); true when it took this one. The
    // message loop asks before it dispatches a message.
    [[nodiscard]] bool takeKey(const MSG& message);

    void showStatus(const std::string& text);
    // Draws the controls that changed since the last redraw.
    void redraw();

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void registerClass(HINSTANCE instance);
    void createWindow(HINSTANCE instance);
    void buildMenu();
    void buildControls();
    void applyStacking();
    void applyFontAndPlaces();
    void placeWindow();
    void command(int id, int code);
    void draw(const ControlChange& change);
    void drawText(int position, HWND native);
    void drawItems(int position, HWND native, bool itemsChanged);
    void drawEnabled(int position);
    void keepFocusUsable(int focused);
    void keepFocusAcrossActivation(bool leaving);
    void focus(int position);
    [[nodiscard]] int pixels(int twips) const;
    [[nodiscard]] bool statusFits(const std::wstring& line) const;

    WindowModel& model_;
    UserInput input_;
    RedrawList redrawList_;
    HWND window_ = nullptr;
    HWND statusLine_ = nullptr;
    HWND statusTip_ = nullptr;
    HFONT font_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT dpi_ = 96;
    std::vector<HWND> natives_; // by the control's position in the model
    // What each text box held when the view last set it, as the box keeps it: a change
    // notice that finds it so is the view's own, not the user's typing.
    std::vector<std::wstring> drawnTexts_;
    std::vector<std::unique_ptr<ListBox>> lists_; // by position; none for the notes and others
    int focusWhenLeft_ = -1;
    bool drawing_ = false; // the view itself changes a control: no input to report
};

} // namespace kavrell::win
