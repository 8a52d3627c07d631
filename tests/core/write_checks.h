// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/failure.h"
#include "platform/whole_file.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kavrell::test {

// `size` bytes of a pattern that differs with `seed`: files whose every byte is known.
[[nodiscard]] inline Bytes pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<std::uint8_t>(at * 7 + static_cast<std::size_t>(seed));
    return bytes;
}

// The message of the Failure that `step` raises, or nothing when it raises none.
[[nodiscard]] inline std::string messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

[[nodiscard]] inline bool says(const std::string& message, const std::string& part) {
    return message.find(part) != std::string::npos;
}

} // namespace kavrell::test
