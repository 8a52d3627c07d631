// SPDX-License-Identifier: GPL-3.0-or-later
#include "differing_bytes.h"

#include <algorithm>
#include <cstring>

namespace kavrell {

std::size_t nextDifference(ByteSpan a, ByteSpan b, std::size_t at, std::size_t end) {
    constexpr std::size_t kBlock = 64;
    const std::size_t common = std::min({a.size(), b.size(), end});
    while (at + kBlock <= common && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0)
        at += kBlock;
    while (at < common && a[at] == b[at])
        ++at;
    return std::min(at, end);
}

} // namespace kavrell
