// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/input_error.h"

#include <functional>
#include <string>

namespace kavrell::data {

// The message of the InputError a step raises, or "no error".
inline std::string errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const InputError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace kavrell::data
