// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/failure.h"
#include "platform/rollback_journal.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// A journal as the version before wrote it ("KVJRNL02", or "KVJRNL03" with a partner), built
// byte by byte from that format: for each place its old bytes and a 64-bit FNV-1a of the new
// bytes of each block, the place cut at every multiple of kJournalBlock of the file. Such a
// journal may be left beside a file when the program is updated.
[[nodiscard]] inline Bytes
journalOfTheVersionBefore(const Bytes& before, const Bytes& after,
                          const std::vector<ByteRange>& places,
                          const std::optional<JournalPartner>& partner = std::nullopt) {
    Bytes bytes = {'K', 'V', 'J', 'R',
                   'N', 'L', '0', static_cast<std::uint8_t>(partner ? '3' : '2')};
    auto put = [&bytes](std::uint64_t value) {
        for (int k = 0; k < 8; ++k)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    auto part = [](const Bytes& file, long long start, long long end) {
        const auto size = static_cast<long long>(file.size());
        start = std::min(start, size);
        end = std::clamp(end, start, size);
        return Bytes(file.begin() + start, file.begin() + end);
    };
    put(before.size());
    put(after.size());
    put(checksumOf(before));
    put(places.size());
    for (const ByteRange& place : places) {
        put(static_cast<std::uint64_t>(place.offset));
        put(static_cast<std::uint64_t>(place.length));
        const Bytes old = part(before, place.offset, place.offset + place.length);
        bytes.insert(bytes.end(), old.begin(), old.end());
        for (long long start = place.offset; start < place.offset + place.length;) {
            const long long end =
                std::min(place.offset + place.length, (start / kJournalBlock + 1) * kJournalBlock);
            put(checksumOf(part(after, start, end)));
            start = end;
        }
    }
    if (partner) {
        put(partner->token);
        put(partner->newChecksum);
        put(partner->path.size());
        bytes.insert(bytes.end(), partner->path.begin(), partner->path.end());
    }
    put(checksumOf(bytes));
    return bytes;
}

} // namespace kavrell::test
