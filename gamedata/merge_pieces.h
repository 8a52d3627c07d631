// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/merge.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrell::data {

// How messages name the equipment file that the merge makes.
inline constexpr std::string_view kMergedEquipmentFile = "the merged equipment file";

// The rule of the merge for one piece of a file, and the parts of the merge that each kind of
// file shares.

enum class Pick { Ours, Theirs, Conflict };

// Which side a piece takes: the side that changed it from BASE, OURS when both changed it alike
// (or neither did), a conflict when both changed it differently.
template <typename Piece, typename Same = std::equal_to<>>
[[nodiscard]] Pick pick(const Piece& base, const Piece& ours, const Piece& theirs, Same same = {}) {
    if (same(ours, theirs) || same(theirs, base))
        return Pick::Ours;
    if (same(ours, base))
        return Pick::Theirs;
    return Pick::Conflict;
}

// The side whose piece goes into the merged file: the side picked, or for a conflict the
// preferred side; OURS stands in for a conflict that no side resolves (nothing is written then).
[[nodiscard]] Side sideOf(Pick picked, const MergeChoices& choices);

// "7 -> ours 9, theirs 8", and the same three values as JSON members.
[[nodiscard]] std::string threeValues(const std::string& base, const std::string& ours,
                                      const std::string& theirs);
[[nodiscard]] nlohmann::ordered_json threeValuesJson(const nlohmann::ordered_json& base,
                                                     const nlohmann::ordered_json& ours,
                                                     const nlohmann::ordered_json& theirs);

// A merged file has no hole: an item (a unit, a byte) missing before one that stays means that
// one side cut the file short where the other kept or added items after the cut. Drops the
// missing items at the end, and closes a hole with the preferred side's items, ending the file
// where that side has none. Returns where the hole began, when there was one: a conflict of the
// file's size.
template <typename Item, typename Missing, typename Preferred>
[[nodiscard]] std::optional<std::size_t> closeHole(std::vector<Item>& items, Missing missing,
                                                   Preferred preferredAt) {
    const auto last = std::find_if_not(items.rbegin(), items.rend(), missing);
    items.erase(last.base(), items.end());
    const auto hole = std::find_if(items.begin(), items.end(), missing);
    if (hole == items.end())
        return std::nullopt;
    const auto holeAt = static_cast<std::size_t>(hole - items.begin());
    for (auto at = hole; at != items.end(); ++at) {
        if (!missing(*at))
            continue;
        Item item = preferredAt(static_cast<std::size_t>(at - items.begin()));
        if (missing(item)) {
            items.erase(at, items.end());
            break;
        }
        *at = std::move(item);
    }
    return holeAt;
}

// Where a file holds bytes that no unit or list holds: from `from` to the end of the longest
// version, leaving out [skipFirst, skipEnd), which every version holds. Below `toldBefore` they
// are records that a side cut off, whose conflicts the units' merge told already.
struct LooseBytes {
    std::string_view where; // how conflicts name the place: "outside the table"
    std::size_t from = 0;
    std::size_t skipFirst = 0;
    std::size_t skipEnd = 0;
    std::size_t toldBefore = 0;
};

// Merges those bytes byte by byte: a byte past a version's end counts as a byte of its own,
// "none", so that a side that lengthened or shortened the file changed it too. Returns the whole
// merged file, which holds OURS's bytes (or zeros) before `from` and in the part left out, for
// the caller to fill. Conflicts are added to `out`, named by their place and offsets.
[[nodiscard]] Bytes mergeLooseBytes(const ThreeVersions& files, const LooseBytes& loose,
                                    const MergeChoices& choices, FileMerge& out);

// Adds a list of findings to `lines`, the first `shown` of them whole and the rest counted.
void addCapped(std::vector<std::string>& lines, const std::vector<std::string>& found,
               std::size_t shown, std::string_view more);

} // namespace kavrell::data
