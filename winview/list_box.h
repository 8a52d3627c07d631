// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kavrell::win {

// A single-selection list box whose clicks are what the user does to it: a mouse press on an
// item (also on the one selected already) selects it and reports it; a key that moves the
// selection reports where from and where to. Taking the focus, by Tab or by a press on the
// scroll bar or the empty part of the list, selects nothing. Dragging with the button held
// selects nothing either.
class ListBox {
  public:
    using Press = std::function<void(int row)>;
    using Move = std::function<void(int before, int after)>;

    ListBox(HWND list, Press press, Move move);
    ~ListBox();
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    // Fills the list anew and keeps its place: the same scroll position, and the keyboard's
    // current-item mark on the entry at the same place, so that the next arrow key moves on
    // from there.
    void fill(const std::vector<std::wstring>& items);
    // Fills a list with no more than its items.
    static void fillItems(HWND list, const std::vector<std::wstring>& items);
    static int selected(HWND list);
    // Shows `row` (-1: none) as selected, scrolling it into view only when it changes.
    static void select(HWND list, int row);

  private:
    static LRESULT CALLBACK proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT passOn(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT pressed(LPARAM point);
    LRESULT keyed(UINT message, WPARAM wParam, LPARAM lParam);

    HWND list_;
    WNDPROC listProc_ = nullptr; // the list box's own procedure
    // Where the keyboard's current-item mark stands while no item is selected, after a
    // refill; -1 for a list not yet touched, whose first arrow key selects its first item.
    int mark_ = -1;
    Press press_;
    Move move_;
};

} // namespace kavrell::win
