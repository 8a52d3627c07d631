// SPDX-License-Identifier: GPL-3.0-or-later
#include "differing_bytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kavrell {

namespace {

// Eight bytes as a number, low byte first: in the difference of two such numbers, the lowest
// bit set lies in the first byte that differs.
inline std::uint64_t eightBytesAt(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(at[0]) | static_cast<std::uint64_t>(at[1]) << 8 |
           static_cast<std::uint64_t>(at[2]) << 16 | static_cast<std::uint64_t>(at[3]) << 24 |
           static_cast<std::uint64_t>(at[4]) << 32 | static_cast<std::uint64_t>(at[5]) << 40 |
           static_cast<std::uint64_t>(at[6]) << 48 | static_cast<std::uint64_t>(at[7]) << 56;
}

} // namespace

std::size_t nextDifference(ByteSpan a, ByteSpan b, std::size_t at, std::size_t end) {
    constexpr std::size_t kBlock = 64;
    const std::size_t common = std::min({a.size(), b.size(), end});
    // Eight bytes at a time for a block's length first, and again after the equal blocks: a
    // field changed in every unit of 50 bytes is the next difference within a block.
    const auto words = [&](std::size_t until) {
        for (; at + 8 <= until; at += 8)
            if (const std::uint64_t differ =
                    eightBytesAt(a.data() + at) ^ eightBytesAt(b.data() + at);
                differ != 0)
                return at + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
        return common;
    };
    if (const std::size_t found = words(std::min(common, at + kBlock)); found < common)
        return std::min(found, end);
    while (at + kBlock <= common && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0)
        at += kBlock;
    if (const std::size_t found = words(common); found < common)
        return std::min(found, end);
    while (at < common && a[at] == b[at])
        ++at;
    return std::min(at, end);
}

} // namespace kavrell
