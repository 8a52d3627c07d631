// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/csv.h"
#include "cli/list_import.h"
#include "cli/unit_import.h"

#include <optional>
#include <string_view>

namespace kavrell::data {

// The imports of a CSV text named "mod.csv", as the commands run them on a file's bytes.
inline Bytes importUnitsFrom(std::string_view text, ByteSpan equipment) {
    CsvInput csv(text, "mod.csv");
    return importUnits(csv, equipment, "units");
}

inline Bytes importListsFrom(std::string_view text, ByteSpan game, std::optional<int> unitCount) {
    CsvInput csv(text, "mod.csv");
    return importLists(csv, game, unitCount);
}

} // namespace kavrell::data
