// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace kavrell::data {

// Input the tool cannot work with: a file that cannot be read, a CSV that does not parse, a
// cell that is not a number. The message names the file, the row and the column; the tool
// writes nothing and ends with status 2.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kavrell::data
