// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge_pieces.h"

#include <algorithm>

namespace kavrell::data {

using Json = nlohmann::ordered_json;

// Any side other than Ours is named "theirs".
std::string_view sideName(Side side) {
    return side == Side::Ours ? "ours" : "theirs";
}

// A Pick of Ours or Theirs gives that side, whatever the choices say.
Side sideOf(Pick picked, const MergeChoices& choices) {
    switch (picked) {
    case Pick::Ours:
        return Side::Ours;
    case Pick::Theirs:
        return Side::Theirs;
    case Pick::Conflict:
        break;
    }
    // Reached only for a conflict: the preferred side, or OURS when no side is preferred.
    return choices.prefer.value_or(Side::Ours);
}

std::string threeValues(const std::string& base, const std::string& ours,
                        const std::string& theirs) {
    return base + " -> ours " + ours + ", theirs " + theirs;
}

Json threeValuesJson(const Json& base, const Json& ours, const Json& theirs) {
    return {{"base", base}, {"ours", ours}, {"theirs", theirs}};
}

// With 105 found and 100 shown, it adds the first 100 lines and then "and 5 more problems". With
// no more than `shown` found, it adds every one and no count line.
void addCapped(std::vector<std::string>& lines, const std::vector<std::string>& found,
               std::size_t shown, std::string_view more) {
    for (std::size_t at = 0; at < found.size() && at < shown; ++at)
        lines.push_back(found[at]);
    if (found.size() > shown)
        lines.push_back("and " + std::to_string(found.size() - shown) + " more " +
                        std::string(more));
}

} // namespace kavrell::data
