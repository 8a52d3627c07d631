// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"
#include "platform/whole_file.h"

#include <optional>
#include <string>

namespace kavrell::data {

// The equipment file with the units of a CSV in the shape that `units` writes: any subset of
// the columns, "Unit" required. A row for the unit after the last appends it and raises the
// count; such rows follow on without gaps. Every cell is converted and checked with the editor's
// rules first, and what the game would not read as written is refused: a unit number with a
// fraction, a changed name with a control character, a Class Text that is not the text of the
// row's class code. When any cell is bad, throws Failure naming every bad cell by line and
// column, and nothing is changed; an equipment file shorter than its count says is refused as
// damaged. Bytes of no given cell stay as they were. Nothing when the CSV changes no byte.
// Rows of at least this many bytes are read on both processor cores, the second half on a thread
// of its own; fewer would not pay for it.
inline constexpr std::size_t kRowsReadAheadFrom = 64 * 1024;

[[nodiscard]] std::optional<Bytes> importUnits(CsvInput& csv, ByteSpan equipment,
                                               const std::string& described);

} // namespace kavrell::data
