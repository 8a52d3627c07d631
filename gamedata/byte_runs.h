// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kavrell::data {

// Runs of bytes that differ between two versions of a file, as [first, last] offsets; a byte
// that only one version has differs.
using ByteRuns = std::vector<std::pair<std::size_t, std::size_t>>;

// The runs from `begin` up to `end` (or the end of the longer file), leaving out [skipFirst,
// skipEnd).
[[nodiscard]] ByteRuns differingRuns(ByteSpan a, ByteSpan b, std::size_t begin, std::size_t end,
                                     std::size_t skipFirst = 0, std::size_t skipEnd = 0);

// "5 bytes differ, at 100 to 101, 300 and 2 more places", counting from `origin`; as JSON the
// number of bytes and every place.
[[nodiscard]] std::string runsText(const ByteRuns& runs, std::size_t origin = 0);
// "5 bytes, at 100 to 101, 300 and 2 more places", for reports that say themselves what the
// bytes are.
[[nodiscard]] std::string bytesAtText(const ByteRuns& runs, std::size_t origin = 0);
[[nodiscard]] nlohmann::ordered_json runsJson(const ByteRuns& runs, std::size_t origin = 0);

struct Differences;
// "the files have 1640 and 1740 bytes", when the sizes differ; nothing otherwise.
void noteSizes(ByteSpan before, ByteSpan after, Differences& out);

} // namespace kavrell::data
