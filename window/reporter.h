// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace kavrell {

// Where the program's messages go: a message box in the editor, a recorder in tests.
class Reporter {
  public:
    virtual ~Reporter() = default;
    // A failure that ends the program.
    virtual void fatal(const std::string& message) = 0;
    // A message after which the program goes on.
    virtual void notice(const std::string& message) = 0;
};

} // namespace kavrell
