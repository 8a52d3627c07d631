// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"
#include "gamedata/list_import.h"
#include "gamedata/unit_import.h"

#include <optional>
#include <string_view>

namespace kavrell::data {

// The imports of a CSV text named "mod.csv", as the commands run them on a file's bytes: the
// file as the import leaves it, its old bytes when the CSV changes none.
inline Bytes importUnitsFrom(std::string_view text, ByteSpan equipment) {
    CsvInput csv(text, "mod.csv");
    return importUnits(csv, equipment, "units").value_or(Bytes(equipment.begin(), equipment.end()));
}

inline Bytes importListsFrom(std::string_view text, ByteSpan game, std::optional<int> unitCount) {
    CsvInput csv(text, "mod.csv");
    return importLists(csv, game, unitCount).value_or(Bytes(game.begin(), game.end()));
}

} // namespace kavrell::data
