// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"
#include "purchase_lists.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kavrell::data {

// The differences between two versions of a game file, line by line for people and as a JSON
// document for scripts. Empty when the files are the same.
struct Differences {
    std::vector<std::string> lines;
    nlohmann::ordered_json json;
};

// Unit by unit and field by field: `unit 12 "Panzer IV": Soft Attack 7 -> 9`, units added or
// removed.
[[nodiscard]] Differences diffEquipment(ByteSpan oldFile, ByteSpan newFile,
                                        const std::string& oldDescribed,
                                        const std::string& newDescribed);

// List by list: `Germany / Tank: +Tiger I, -Panzer II` (unit numbers without names), the
// tail, and the bytes outside the table that differ.
[[nodiscard]] Differences diffGame(ByteSpan oldFile, ByteSpan newFile, const UnitNames* oldNames,
                                   const UnitNames* newNames);

} // namespace kavrell::data
