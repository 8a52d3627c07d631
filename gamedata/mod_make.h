// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/mod_file.h"

#include <optional>
#include <string>

namespace kavrell::data {

// An original version of a game file and the one the modder changed.
struct FileChange {
    ByteSpan original;
    ByteSpan changed;
};

// The mod of the changes from each original to its changed file: the units' fields, the units
// appended, the lists' units added and removed. Throws Failure, naming the offsets, when the
// changed file differs in a way a mod does not carry (a byte of the executable outside the
// purchase-list table, units taken away, bytes after the last unit): applied to the original,
// the mod must give the changed file byte for byte.
[[nodiscard]] Mod makeMod(const std::string& name, const std::string& description,
                          const std::optional<FileChange>& equipment,
                          const std::optional<FileChange>& game);

} // namespace kavrell::data
