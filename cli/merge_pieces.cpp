// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge_pieces.h"

#include <algorithm>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// A byte of a version, or kNone past its end.
constexpr int kNone = -1;

// Past its end a version reads as kNone (-1), which no byte value can equal. This lets pick
// compare three versions of different lengths at the same offset.
int byteAt(ByteSpan bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : kNone;
}

// Any side other than Ours yields theirs' bytes.
ByteSpan bytesOf(const ThreeVersions& files, Side side) {
    return side == Side::Ours ? files.ours.bytes : files.theirs.bytes;
}

// Runs of offsets, as [first, last].
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// Offsets must arrive in ascending order. An offset right after the last run extends that run, and
// any other offset starts a new one, so 100, 101, 102, 300 becomes [100,102], [300,300].
void addToRuns(Runs& runs, std::size_t at) {
    if (!runs.empty() && runs.back().second + 1 == at)
        runs.back().second = at;
    else
        runs.emplace_back(at, at);
}

// Places named in a line before the rest are only counted.
constexpr std::size_t kPlacesNamed = 5;

// "4 bytes, at 100 to 102, 300"
std::string runsText(const Runs& runs) {
    // Counts the bytes of every run but names only the first kPlacesNamed runs. Runs [100,102] and
    // [300,300] give "4 bytes, at 100 to 102, 300"; seven runs name five and end with " and 2 more
    // places".
    std::size_t bytes = 0;
    std::string where;
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const auto [first, last] = runs[at];
        bytes += last - first + 1;
        if (at < kPlacesNamed)
            where += (where.empty() ? "" : ", ") + std::to_string(first) +
                     (last > first ? " to " + std::to_string(last) : "");
    }
    if (runs.size() > kPlacesNamed)
        where += " and " + std::to_string(runs.size() - kPlacesNamed) + " more places";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + ", at " + where;
}

// Each run becomes a two-element array [first, last].
Json runsJson(const Runs& runs) {
    Json places = Json::array();
    for (const auto& [first, last] : runs)
        places.push_back({first, last});
    return places;
}

// The merged bytes from `from` on, a byte or kNone each.
struct LooseMerge {
    std::vector<std::int16_t> bytes;
    Runs conflicts;
};

// Walks every offset from `from` up to the length of the longest version. Inside [skipFirst,
// skipEnd) it takes ours unconditionally. Elsewhere pick decides, and a conflict takes the
// preferred side, or ours when there is no preference. The value taken may be kNone when that side
// is shorter.
LooseMerge mergeEachByte(const ThreeVersions& files, const LooseBytes& loose,
                         const MergeChoices& choices) {
    const std::size_t from = loose.from;
    const ByteSpan base = files.base.bytes;
    const ByteSpan ours = files.ours.bytes;
    const ByteSpan theirs = files.theirs.bytes;
    const std::size_t longest = std::max({base.size(), ours.size(), theirs.size()});
    LooseMerge merge;
    // When `from` is at or past every version's end, the result is empty.
    merge.bytes.resize(longest > from ? longest - from : 0);
    for (std::size_t at = from; at < longest; ++at) {
        if (at >= loose.skipFirst && at < loose.skipEnd) {
            merge.bytes[at - from] = static_cast<std::int16_t>(byteAt(ours, at));
            continue;
        }
        const Pick picked = pick(byteAt(base, at), byteAt(ours, at), byteAt(theirs, at));
        // Conflicts at offsets below toldBefore still take a side but are not added to the runs.
        if (picked == Pick::Conflict && at >= loose.toldBefore)
            addToRuns(merge.conflicts, at);
        merge.bytes[at - from] =
            static_cast<std::int16_t>(byteAt(bytesOf(files, sideOf(picked, choices)), at));
    }
    return merge;
}

// A byte missing inside the merged bytes: a conflict of the file's size (see closeHole).
void closeHoleOfBytes(LooseMerge& merge, const ThreeVersions& files, const LooseBytes& loose,
                      const MergeChoices& choices, FileMerge& out) {
    // Holes are filled from the preferred side, or from ours without --prefer. The lambda converts
    // the index back to a file offset by adding loose.from.
    const ByteSpan preferred = bytesOf(files, choices.prefer.value_or(Side::Ours));
    const std::optional<std::size_t> hole = closeHole(
        merge.bytes, [](std::int16_t byte) { return byte == kNone; },
        [&](std::size_t at) {
            return static_cast<std::int16_t>(byteAt(preferred, loose.from + at));
        });
    // Nothing is reported when there is no hole, or when the hole's file offset lies below
    // toldBefore.
    if (!hole || loose.from + *hole < loose.toldBefore)
        return;
    const std::string_view where = loose.where;
    const auto size = [](const Version& version) { return version.bytes.size(); };
    Json json{{"where", where}, {"field", "size"}};
    json.update(threeValuesJson(size(files.base), size(files.ours), size(files.theirs)));
    // For example, a base of 100, ours of 104 and theirs of 96 read "<where>: the size of the file
    // 100 -> ours 104, theirs 96 bytes".
    out.conflicts.push_back(
        {std::string(where) + ": the size of the file " +
             threeValues(std::to_string(size(files.base)), std::to_string(size(files.ours)),
                         std::to_string(size(files.theirs))) +
             " bytes",
         json});
}

} // namespace

std::string_view sideName(Side side) {
    return side == Side::Ours ? "ours" : "theirs";
}

// Only a conflict consults the choices, and it falls back to ours when no side is preferred.
Side sideOf(Pick picked, const MergeChoices& choices) {
    switch (picked) {
    case Pick::Ours:
        return Side::Ours;
    case Pick::Theirs:
        return Side::Theirs;
    case Pick::Conflict:
        break;
    }
    return choices.prefer.value_or(Side::Ours);
}

// ("10", "12", "14") gives "10 -> ours 12, theirs 14".
std::string threeValues(const std::string& base, const std::string& ours,
                        const std::string& theirs) {
    return base + " -> ours " + ours + ", theirs " + theirs;
}

Json threeValuesJson(const Json& base, const Json& ours, const Json& theirs) {
    return {{"base", base}, {"ours", ours}, {"theirs", theirs}};
}

// Returns ours' first `from` bytes unchanged, followed by the merged bytes. All conflicting runs
// form a single conflict entry, and any size conflict follows it.
Bytes mergeLooseBytes(const ThreeVersions& files, const LooseBytes& loose,
                      const MergeChoices& choices, FileMerge& out) {
    LooseMerge merge = mergeEachByte(files, loose, choices);
    if (!merge.conflicts.empty())
        out.conflicts.push_back(
            {std::string(loose.where) +
                 ": bytes changed differently on both sides: " + runsText(merge.conflicts),
             {{"where", loose.where}, {"places", runsJson(merge.conflicts)}}});
    closeHoleOfBytes(merge, files, loose, choices, out);

    const std::size_t from = loose.from;
    // Zero-filled, so when ours is shorter than `from`, the uncovered part of the prefix stays 0.
    Bytes merged(from + merge.bytes.size(), 0);
    const ByteSpan ours = files.ours.bytes;
    // The min keeps the copy inside ours when ours ends before `from`.
    std::copy_n(ours.begin(), std::min(from, ours.size()), merged.begin());
    std::transform(merge.bytes.begin(), merge.bytes.end(),
                   merged.begin() + static_cast<std::ptrdiff_t>(from),
                   [](std::int16_t byte) { return static_cast<std::uint8_t>(byte); });
    return merged;
}

// Copies at most `shown` lines, then one summary line. For example, 12 found with 10 shown and
// more "notes" gives 10 lines plus "and 2 more notes".
void addCapped(std::vector<std::string>& lines, const std::vector<std::string>& found,
               std::size_t shown, std::string_view more) {
    for (std::size_t at = 0; at < found.size() && at < shown; ++at)
        lines.push_back(found[at]);
    if (found.size() > shown)
        lines.push_back("and " + std::to_string(found.size() - shown) + " more " +
                        std::string(more));
}

} // namespace kavrell::data
