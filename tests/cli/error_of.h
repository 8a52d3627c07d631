// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/failure.h"

#include <functional>
#include <string>

namespace kavrell::data {

// The message of the Failure a step raises, or "no error".
inline std::string errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& error) {
        return error.what();
    }
    return "no error";
}

} // namespace kavrell::data
