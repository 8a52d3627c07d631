// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/table_lists.h"
#include "gamedata/csv.h"
#include "platform/whole_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// The names of units by number, when an equipment file was given; read on demand from its
// bytes, which must outlive this.
struct UnitNames {
    std::span<const std::uint8_t> equipment;
    int count = 0;
    [[nodiscard]] std::optional<std::string> of(int unit) const;
};
[[nodiscard]] UnitNames unitNames(ByteSpan equipment, const std::string& described);
UnitNames unitNames(Bytes&&, const std::string&) = delete; // the names would outlive the bytes

// The columns of the lists CSV, as the export writes them (the last only with an equipment
// file's names) and import-lists reads them.
inline constexpr std::string_view kListColumns[] = {"List", "Country", "Type", "Units", "Names"};

[[nodiscard]] std::string listsAsCsv(const TableLists& table, const UnitNames* names,
                                     const CsvStyle& style = {});
[[nodiscard]] std::string listsAsJson(const TableLists& table, const UnitNames* names);

} // namespace kavrell::data
