// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace kavrell {

// What the editors tell the user, and the one thing they ask. Each view implements it with its
// own widgets (the Qt view: message boxes, and a status line below the controls); the tests
// record it. Everything here is called on the one thread that runs the clicks, while a click
// runs or right after it.
class Reporter {
  public:
    virtual ~Reporter() = default;
    // A failure that ended a click: a box that holds no number, a file that cannot be opened,
    // a damaged file. The click stopped at that step; the program goes on. Shown so that the
    // user has to take note (a message box with the window's caption as its title).
    virtual void failure(const std::string& message) = 0;
    // A click that a rule refused, or a copy of an original that could not be made: shown like
    // a failure, but the click went as far as it should.
    virtual void notice(const std::string& message) = 0;
    // One line, after a click that wrote or that a rule refused, saying in the player's terms
    // what it did: `Saved unit 12 "Ostra Tusk M3" in kavrequp.eqp`. Empty clears the line.
    // Shown where it takes no focus, is in no tab chain and moves no control.
    virtual void status(const std::string& line) = 0;
    // A notice that stands as long as a mode lasts, beside the status line: while separator
    // mode is on, that Save, Create and Replace act on unit 0. Empty when there is none; it is
    // given after every click and every typed text, changed or not.
    virtual void standingNotice(const std::string& text) = 0;
    // Asks before a click undoes what the user did elsewhere. True only for the explicit
    // answer whose caption is `proceed` ("Save anyway"); the other answer is "Cancel", which
    // the question offers first.
    [[nodiscard]] virtual bool ask(const std::string& question, const std::string& proceed) = 0;
};

} // namespace kavrell
