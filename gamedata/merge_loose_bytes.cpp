// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a file that no unit or list holds, merged byte by byte.

#include "gamedata/byte_runs.h"
#include "gamedata/merge_pieces.h"

#include <algorithm>
#include <cstring>

namespace kavrell::data {

namespace {

using Json = nlohmann::ordered_json;

// A byte of a version, or kNone past its end.
constexpr int kNone = -1;

int byteAt(ByteSpan bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : kNone;
}

ByteSpan bytesOf(const ThreeVersions& files, Side side) {
    return side == Side::Ours ? files.ours.bytes : files.theirs.bytes;
}

// Runs of offsets, as [first, last].
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

void addToRuns(Runs& runs, std::size_t at) {
    if (!runs.empty() && runs.back().second + 1 == at)
        runs.back().second = at;
    else
        runs.emplace_back(at, at);
}

Json placesJson(const Runs& runs) {
    Json places = Json::array();
    for (const auto& [first, last] : runs)
        places.push_back({first, last});
    return places;
}

// The first place from `at` on where two versions differ, or `end`: stretches of bytes are
// compared a block at a time, as a whole executable of them may be the same.
std::size_t firstDifference(ByteSpan a, ByteSpan b, std::size_t at, std::size_t end) {
    constexpr std::size_t kBlock = 64;
    while (at + kBlock <= end && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0)
        at += kBlock;
    while (at < end && a[at] == b[at])
        ++at;
    return at;
}

// The merge of the loose bytes as it goes.
struct LooseMerge {
    const ThreeVersions& files;
    const LooseBytes& loose;
    const MergeChoices& choices;
    Runs conflicts;

    // One byte by the rule, or kNone.
    int mergeByte(std::size_t at) {
        const Pick picked = pick(byteAt(files.base.bytes, at), byteAt(files.ours.bytes, at),
                                 byteAt(files.theirs.bytes, at));
        if (picked == Pick::Conflict && at >= loose.toldBefore)
            addToRuns(conflicts, at);
        return byteAt(bytesOf(files, sideOf(picked, choices)), at);
    }

    // From `first` to `end`, where every version holds its bytes, into `merged`, which holds
    // OURS's bytes there: the stretches that neither side changed are passed over, each at the
    // cost of a compare.
    void mergeHeld(std::size_t first, std::size_t end, Bytes& merged) {
        if (first >= end)
            return;
        const ByteSpan base = files.base.bytes;
        std::size_t ours = firstDifference(files.ours.bytes, base, first, end);
        std::size_t theirs = firstDifference(files.theirs.bytes, base, first, end);
        for (std::size_t at = std::min(ours, theirs); at < end; at = std::min(ours, theirs)) {
            merged[at] = static_cast<std::uint8_t>(mergeByte(at));
            if (ours == at)
                ours = firstDifference(files.ours.bytes, base, at + 1, end);
            if (theirs == at)
                theirs = firstDifference(files.theirs.bytes, base, at + 1, end);
        }
    }

    // From `first` to the end of the longest version, where a version may have no byte.
    std::vector<std::int16_t> mergeEnds(std::size_t first) {
        const std::size_t longest =
            std::max({files.base.bytes.size(), files.ours.bytes.size(), files.theirs.bytes.size()});
        std::vector<std::int16_t> ends;
        for (std::size_t at = first; at < longest; ++at)
            ends.push_back(static_cast<std::int16_t>(mergeByte(at)));
        return ends;
    }
};

// A byte missing inside the merged ends, which begin at `first`: a conflict of the file's size
// (see closeHole).
void closeHoleOfEnds(std::vector<std::int16_t>& ends, std::size_t first, const ThreeVersions& files,
                     const LooseBytes& loose, const MergeChoices& choices, FileMerge& out) {
    const ByteSpan preferred = bytesOf(files, choices.prefer.value_or(Side::Ours));
    const std::optional<std::size_t> hole = closeHole(
        ends, [](std::int16_t byte) { return byte == kNone; },
        [&](std::size_t at) { return static_cast<std::int16_t>(byteAt(preferred, first + at)); });
    if (!hole || first + *hole < loose.toldBefore)
        return;
    const auto size = [](const Version& version) { return version.bytes.size(); };
    Json json{{"where", loose.where}, {"field", "size"}};
    json.update(threeValuesJson(size(files.base), size(files.ours), size(files.theirs)));
    out.conflicts.push_back(
        {std::string(loose.where) + ": the size of the file " +
             threeValues(std::to_string(size(files.base)), std::to_string(size(files.ours)),
                         std::to_string(size(files.theirs))) +
             " bytes",
         json});
}

} // namespace

Bytes mergeLooseBytes(const ThreeVersions& files, const LooseBytes& loose,
                      const MergeChoices& choices, FileMerge& out) {
    const ByteSpan ours = files.ours.bytes;
    const std::size_t held =
        std::min({files.base.bytes.size(), ours.size(), files.theirs.bytes.size()});
    Bytes merged(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                  std::max(loose.from, held), ours.size())));
    merged.resize(std::max(loose.from, held), 0);

    LooseMerge merge{files, loose, choices, {}};
    if (loose.skipEnd > loose.skipFirst) {
        merge.mergeHeld(loose.from, std::min(loose.skipFirst, held), merged);
        merge.mergeHeld(std::max(loose.from, loose.skipEnd), held, merged);
    } else {
        merge.mergeHeld(loose.from, held, merged);
    }
    std::vector<std::int16_t> ends = merge.mergeEnds(merged.size());
    if (!merge.conflicts.empty())
        out.conflicts.push_back(
            {std::string(loose.where) +
                 ": bytes changed differently on both sides: " + bytesAtText(merge.conflicts),
             {{"where", loose.where}, {"places", placesJson(merge.conflicts)}}});
    closeHoleOfEnds(ends, merged.size(), files, loose, choices, out);
    std::transform(ends.begin(), ends.end(), std::back_inserter(merged),
                   [](std::int16_t byte) { return static_cast<std::uint8_t>(byte); });
    return merged;
}

} // namespace kavrell::data
