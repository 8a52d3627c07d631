// SPDX-License-Identifier: GPL-3.0-or-later
#include "byte_runs.h"

#include "gamedata/diff.h"
#include "platform/differing_bytes.h"

#include <algorithm>
#include <cstring>

namespace kavrell::data {

namespace {

// Places named in a line before the rest are only counted.
constexpr std::size_t kPlacesNamed = 5;

} // namespace

// Walks from `begin`, letting nextDifference find each differing offset and growing the last run
// while offsets follow one another; a run is a closed pair, so one differing byte at 40 is (40,
// 40).
ByteRuns differingRuns(ByteSpan a, ByteSpan b, std::size_t begin, std::size_t end,
                       std::size_t skipFirst, std::size_t skipEnd) {
    ByteRuns runs;
    // A large `end` is cut to the longer file, so the bytes that only the longer file has are
    // still walked.
    end = std::min(end, std::max(a.size(), b.size()));
    for (std::size_t at = begin; at < end;) {
        // With the defaults skipFirst = skipEnd = 0 this never holds, so nothing is left out.
        if (at >= skipFirst && at < skipEnd) {
            at = skipEnd;
            continue;
        }
        // Before the left-out range the search stops at skipFirst; reaching it continues the loop,
        // whose next pass jumps to skipEnd. Past the range, or with none, the search runs to
        // `end`.
        const std::size_t stop = at < skipFirst ? std::min(end, skipFirst) : end;
        at = nextDifference(a, b, at, stop);
        if (at == stop)
            continue;
        // Differences at 10, 11 and 12 give (10, 12); one then at 14 starts (14, 14).
        if (!runs.empty() && runs.back().second + 1 == at)
            runs.back().second = at;
        else
            runs.emplace_back(at, at);
        ++at;
    }
    return runs;
}

namespace {

// How many bytes the runs hold, and where they lie, the first few named.
std::pair<std::size_t, std::string> bytesAndPlaces(const ByteRuns& runs, std::size_t origin) {
    std::size_t bytes = 0;
    std::string where;
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const auto [first, last] = runs[at];
        bytes += last - first + 1;
        // Every run counts its bytes, but only the first kPlacesNamed are named: seven runs name
        // five and add " and 2 more places".
        if (at < kPlacesNamed)
            where += (where.empty() ? "" : ", ") + std::to_string(first - origin) +
                     (last > first ? " to " + std::to_string(last - origin) : "");
    }
    if (runs.size() > kPlacesNamed)
        where += " and " + std::to_string(runs.size() - kPlacesNamed) + " more places";
    return {bytes, where};
}

} // namespace

std::string runsText(const ByteRuns& runs, std::size_t origin) {
    const auto [bytes, where] = bytesAndPlaces(runs, origin);
    return std::to_string(bytes) + (bytes == 1 ? " byte differs" : " bytes differ") + ", at " +
           where;
}

std::string bytesAtText(const ByteRuns& runs, std::size_t origin) {
    const auto [bytes, where] = bytesAndPlaces(runs, origin);
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + ", at " + where;
}

// Unlike the text, the JSON lists every run, each as [first, last] counted from `origin`.
nlohmann::ordered_json runsJson(const ByteRuns& runs, std::size_t origin) {
    std::size_t bytes = 0;
    nlohmann::ordered_json places = nlohmann::ordered_json::array();
    for (const auto& [first, last] : runs) {
        bytes += last - first + 1;
        places.push_back({first - origin, last - origin});
    }
    return {{"bytes", bytes}, {"places", places}};
}

void noteSizes(ByteSpan before, ByteSpan after, Differences& out) {
    if (before.size() == after.size())
        return;
    out.add("the files have " + std::to_string(before.size()) + " and " +
            std::to_string(after.size()) + " bytes");
    out.json["sizes"] = {before.size(), after.size()};
}

} // namespace kavrell::data
