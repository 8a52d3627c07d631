// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program.h"
#include "window/reporter.h"

#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace kavrell::test {

// The keys the contract presses, whatever the toolkit calls them.
enum class Key {
    Tab,
    Up,
    Down,
    Left,
    Right,
    Space,
    Home,
    End,
    PageUp,
    PageDown,
    A,
    K,
    E,
    One,
    Seven,
    Zero
};

// What an event may change when it is no click.
struct Allowed {
    bool click = false; // a click: anything may change
    int control = -1;   // the position of the one control whose value may change
};

// A rectangle of the screen in pixels; its right and bottom edges lie just outside it.
struct ScreenPlace {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenPlace&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenPlace& place) {
    return out << "(" << place.left << "," << place.top << ")-(" << place.right << ","
               << place.bottom << ")";
}

// How the user answers a question of the window: a key to the button that has the focus, or a
// click on the button that cancels or on the one that goes on ("Save anyway").
enum class Answer { Enter, Escape, Space, Cancel, Proceed };

// What the user saw of a question.
struct Asked {
    bool seen = false;   // a question came
    std::string text;    // its text as the box shows it
    bool stayed = false; // the answer left it open, and the test closed it with Cancel
};

// One view of the window, shown and driven as a user drives it: real mouse clicks and key
// presses through the toolkit's input, and what the user sees read back from the toolkit's own
// controls. The Qt view on the offscreen platform and the Windows view under Wine each
// implement it; the window's contract (view_contract/*_test.cpp) runs over both.
class ViewDriver {
  public:
    virtual ~ViewDriver() = default;

    // The mouse: a click on the middle of a control, on a row of a list (scrolled into view
    // first, as the user would), or on a random point of the client area. The last says what
    // the click may change, found from what lies under the point before it is clicked.
    virtual void click(ControlId id) = 0;
    virtual void clickRow(ControlId list, int row) = 0;
    virtual Allowed clickSomewhere(std::mt19937& random, std::string& described) = 0;

    // The keyboard, to the control that has the focus.
    virtual void press(Key key, bool shift = false, bool control = false) = 0;
    virtual void type(std::string_view text) = 0;
    // What a key to the focused control may change, asked before it is pressed.
    [[nodiscard]] virtual Allowed allowedForKey(Key key) const = 0;
    // Puts the focus on a control, as the program would.
    virtual void focus(ControlId id) = 0;
    // The name of the control that has the focus ("WART(0)"), "none" when none has it.
    [[nodiscard]] virtual std::string focusName() const = 0;
    // Delivers what the events led to.
    virtual void settle() = 0;

    // What the user sees.
    [[nodiscard]] virtual std::string shownText(ControlId id) const = 0;
    [[nodiscard]] virtual bool shown(ControlId id) const = 0;
    [[nodiscard]] virtual bool enabled(ControlId id) const = 0;
    [[nodiscard]] virtual bool checked(ControlId id) const = 0;
    [[nodiscard]] virtual int itemCount(ControlId list) const = 0;
    [[nodiscard]] virtual std::string item(ControlId list, int row) const = 0;
    // The row that the keyboard's mark stands on, and the selected row; -1 for none.
    [[nodiscard]] virtual int markedRow(ControlId list) const = 0;
    [[nodiscard]] virtual int selectedRow(ControlId list) const = 0;
    // The first row seen, and scrolling so that a row is seen in the middle of the list.
    [[nodiscard]] virtual int firstShownRow(ControlId list) const = 0;
    virtual void scrollTo(ControlId list, int row) = 0;
    [[nodiscard]] virtual std::string windowTitle() const = 0;
    // A text box's own settings: its text at the right edge, no typing, the most it takes.
    [[nodiscard]] virtual bool rightAligned(ControlId box) const = 0;
    [[nodiscard]] virtual bool readOnly(ControlId box) const = 0;
    [[nodiscard]] virtual int maxLength(ControlId box) const = 0;
    // Where the cursor of a text box stands, in characters.
    [[nodiscard]] virtual int cursorPosition(ControlId box) const = 0;
    // The status line under the controls, as the user reads it: the last click's line, then
    // the standing notice, each whole, the way the view puts them side by side. What shows when
    // the pointer rests on it is its tip, which holds a line too long for the room whole.
    [[nodiscard]] virtual std::string statusLineText() const = 0;
    [[nodiscard]] virtual std::string statusLineTip() const = 0;
    // Where things lie on the screen: a control, the status line, and the inside of the window
    // (below its menu bar).
    [[nodiscard]] virtual ScreenPlace place(ControlId id) const = 0;
    [[nodiscard]] virtual ScreenPlace statusLinePlace() const = 0;
    [[nodiscard]] virtual ScreenPlace windowInside() const = 0;
    // The view's own reporter: it shows the status line and the standing notice in the window
    // and asks its questions in the window's own message box. A test that passes them on to it
    // (RecordingReporter::shownBy) sees them as the user does.
    [[nodiscard]] virtual Reporter& ownReporter() = 0;
    // Clicks a control whose click asks a question, and answers it as the user would once it
    // is shown. A question the answer does not close is cancelled, so that the test ends.
    [[nodiscard]] virtual Asked clickAnswering(ControlId id, Answer answer) = 0;
    // Closes the window by its close box.
    virtual void close() = 0;
    // Random events per state when KAVRELL_RANDOM_EVENTS gives none: fewer where every event
    // waits for another program.
    [[nodiscard]] virtual long long randomEventsPerState() const = 0;
};

// Shows the window of `program` and drives it; each view's test program defines it.
[[nodiscard]] std::unique_ptr<ViewDriver> showView(Program& program);

} // namespace kavrell::test
