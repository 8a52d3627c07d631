// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"
#include "platform/whole_file.h"

#include <optional>
#include <string>

namespace kavrell::data {

// The game executable with the lists of a CSV in the shape that `lists` writes: "Units", and
// "List" or "Country" and "Type" (or all three, which must agree); "Names" is ignored. A list
// not in the CSV keeps its units. The table is written as the full editor's Read Files, the same
// edits and Save Changes would write it: the lists packed from slot 1, each ended by 255, 255,
// zero slots as 0, 0, the slots after the last list left as they were. Every problem is reported
// at once by Failure, and then nothing is changed: a list number and a country or type that
// disagree, a unit outside 0 to 32767 (or beyond `unitCount` when given), a list of more than
// 199 units, lists that do not fit in the 620 slots. Nothing when the CSV changes no byte.
[[nodiscard]] std::optional<Bytes> importLists(CsvInput& csv, ByteSpan game,
                                               std::optional<int> unitCount);

} // namespace kavrell::data
