// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace kavrell::data {

// The two changed versions that a merge combines: OURS, the one it goes into, and THEIRS.
enum class Side { Ours, Theirs };
[[nodiscard]] std::string_view sideName(Side side);

// What the player chose for the pieces that the two sides changed differently.
struct MergeChoices {
    std::optional<Side> prefer = std::nullopt; // resolves every conflict this way
    bool appendBoth = false; // units appended by both sides: THEIRS's after OURS's
};

} // namespace kavrell::data
