// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "csv.h"
#include "platform/whole_file.h"

#include <string>

namespace kavrell::data {

// The equipment file with the units of a CSV in the shape that `units` writes: any subset of
// the columns, "Unit" required, "Class Text" ignored. A row for the unit after the last appends
// it and raises the count; such rows follow on without gaps. Every cell is converted and checked
// with the editor's rules first; when any is bad, throws Failure naming every bad cell by
// line and column, and nothing is changed. Bytes of no given cell stay as they were.
[[nodiscard]] Bytes importUnits(const CsvTable& csv, const std::string& source, ByteSpan equipment,
                                const std::string& described);

} // namespace kavrell::data
