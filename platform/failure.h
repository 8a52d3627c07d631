// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace kavrell {

// The one failure type of the program: a text that is no number, a value out of range, an
// arithmetic overflow or a file operation that fails. It ends the program after a report.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kavrell
