// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any bytes as a CSV to both imports of kavrell-data, on a small equipment file and game
// executable in memory: through the decoders of every encoding and the separator's choice (the
// first byte chooses the import, and from 128 on forces a separator). Each must refuse the CSV
// cleanly or give a valid result; a result may change nothing but the unit records and the count
// (units), or the purchase-list table (lists). A crash, a hang or any other exception is found by
// the fuzzer.

#include "formats/byte_store.h"
#include "gamedata/csv.h"
#include "gamedata/list_import.h"
#include "gamedata/purchase_lists.h"
#include "gamedata/unit_import.h"
#include "platform/failure.h"
#include "support/game_files.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace kavrell;

constexpr int kUnits = 20;

void check(bool holds) {
    if (!holds)
        std::abort();
}

const Bytes& equipment() {
    static const Bytes file = test::namedUnits(kUnits);
    return file;
}

const Bytes& game() {
    static const Bytes file = [] {
        std::vector<std::vector<int>> lists(kListCount, std::vector<int>{1, 2});
        return test::gameWithLists(lists);
    }();
    return file;
}

void importUnitsFrom(data::CsvInput& csv) {
    // Nothing means the CSV changed no byte.
    const Bytes changed = data::importUnits(csv, equipment(), "units").value_or(equipment());
    MemoryBytes file(changed);
    const int count = readCount(file);
    check(count >= kUnits);
    check(changed.size() ==
          std::max(equipment().size(), static_cast<std::size_t>(recordOffset(count))));
}

void importListsFrom(data::CsvInput& csv) {
    const Bytes changed = data::importLists(csv, game(), kUnits).value_or(game());
    check(changed.size() == game().size());
    for (std::size_t at = 0; at < changed.size(); ++at)
        if (at < static_cast<std::size_t>(kTableOffset) ||
            at >= static_cast<std::size_t>(kTableEnd))
            check(changed[at] == game()[at]);
    check(readTableLists(changed).lists.size() == static_cast<std::size_t>(kListCount));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::optional<char> separator =
        choice >= 128 ? std::optional<char>(data::kCsvSeparators[choice % 3]) : std::nullopt;
    try {
        data::CsvInput csv(std::span(data + 1, size - 1), "f.csv", separator);
        if (choice % 2 == 0)
            importUnitsFrom(csv);
        else
            importListsFrom(csv);
    } catch (const Failure& failure) {
        // A clean refusal names the CSV or lists the CSV's problems; a failure from deeper down
        // (a write past the table, a slot that does not decode) is a fault.
        const std::string_view message = failure.what();
        check(message.starts_with("f.csv") || message.starts_with("\"f.csv\" ") ||
              message.starts_with("Nothing was imported; the CSV has "));
    }
    return 0;
}
