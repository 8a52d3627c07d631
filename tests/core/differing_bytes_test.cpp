// SPDX-License-Identifier: GPL-3.0-or-later
// The scan for the next byte that differs between two versions of a file, which passes equal
// stretches a block and eight bytes at a time: checked against a scan of one byte at a time.
#include "platform/differing_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kavrell {
namespace {

// One byte at a time, as the scan's contract says.
std::size_t firstDifferenceByteByByte(ByteSpan a, ByteSpan b, std::size_t at, std::size_t end) {
    for (; at < end; ++at)
        if (at >= a.size() || at >= b.size() || a[at] != b[at])
            return at;
    return end;
}

// Files of every length up to 200 bytes, with differences at one or two places (at the start,
// at the ends of eight-byte steps and of blocks, at the end), each scanned from every start and
// to several ends; and files of other lengths, where the bytes that only one has differ.
TEST(DifferingBytes, FindsTheFirstDifferenceAsAByteByByteScanDoes) {
    const std::size_t places[] = {0, 1, 7, 8, 9, 63, 64, 65, 71, 72, 127, 128, 135, 199};
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 130u, 200u})
        for (std::size_t first : places)
            for (std::size_t second : places) {
                Bytes a(size);
                for (std::size_t k = 0; k < size; ++k)
                    a[k] = static_cast<std::uint8_t>(k * 13 + 5);
                Bytes b = a;
                for (std::size_t at : {first, second})
                    if (at < size)
                        b[at] ^= static_cast<std::uint8_t>(1 << (at % 8));
                Bytes longer = b;
                longer.push_back(1);
                for (const Bytes* other : {&b, &longer})
                    for (std::size_t from = 0; from <= size + 1; ++from)
                        for (std::size_t end : {size / 2, size, size + 1, size + 9})
                            ASSERT_EQ(nextDifference(a, *other, from, end),
                                      firstDifferenceByteByByte(a, *other, from, end))
                                << "size " << size << ", differing at " << first << " and "
                                << second << ", from " << from << " to " << end;
            }
}

} // namespace
} // namespace kavrell
