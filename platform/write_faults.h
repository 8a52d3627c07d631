// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace kavrell {

// What the tests put in the way of the writes, to prove that a file ends old or new whatever
// stops a write: after a number of bytes, the disk fills up, breaks for good, or the process
// is killed. Every byte that the channels and the journaled writes put into a file counts (the
// journal's own bytes too); the copy of an original does not. The programs never arm it.
enum class WriteFault {
    DiskFull,   // the write that crosses the mark fails once, as a full disk fails it
    DiskBroken, // every write from the mark on fails, the rollback's too
    Kill,       // the process ends at the mark at once, as by kill -9
};

// From now on, `bytes` more bytes are written and then the fault strikes.
void armWriteFault(long long bytes, WriteFault fault);
void disarmWriteFault();
// The bytes still to be written before the armed fault strikes: a test learns from it how many a
// whole write takes.
[[nodiscard]] long long bytesLeftBeforeWriteFault();

// How many of the next `count` bytes may be written now; a writer writes that many and asks
// again for the rest, as after a short write. Once the mark is reached it answers 0 and sets
// errno as the system would (ENOSPC for a full disk, EIO for a broken one), and the writer
// fails; under a Kill fault the process ends in here instead.
[[nodiscard]] std::size_t bytesAllowedByWriteFault(std::size_t count);

} // namespace kavrell
