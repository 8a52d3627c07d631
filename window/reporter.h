// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace kavrell {

// What the editors tell the user, and the one thing they ask. Each view implements it in its
// own widgets (the Qt view: message boxes and a status line below the controls); the tests
// record it. Everything here is said on the one thread that runs the clicks.
class Reporter {
  public:
    virtual ~Reporter() = default;
    // A failure that ended a click: a box that holds no number, a file that cannot be opened, a
    // damaged file. The click stopped at that step; the program goes on. Shown so that the user
    // has to take note of it (a message box with the window's caption as its title).
    virtual void failure(const std::string& message) = 0;
    // A click refused by a rule, or a copy of an original that could not be made; shown like a
    // failure, but the click itself went as far as it should.
    virtual void notice(const std::string& message) = 0;
};

} // namespace kavrell
