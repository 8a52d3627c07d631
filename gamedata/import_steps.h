// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"
#include "gamedata/diff.h"
#include "gamedata/named_file.h"
#include "gamedata/purchase_lists.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrell::data {

// The steps of an import of a CSV into a game file that kavrell-data and the window share: the
// file read, the CSV made into its bytes, the changes in the diff's words, and the write. They
// print nothing: kavrell-data prints how each step went, the window shows it.

// The file an import writes into, read under the writer's lock, held to the write; read only
// when the import just shows its changes.
[[nodiscard]] NamedFile readImportTarget(bool toWrite, std::string_view typed,
                                         std::string_view what, std::string_view defaultPath,
                                         const Warnings& warnings = {});

// One import: the units of a CSV into the equipment file, or its purchase lists into the game
// executable.
class CsvImport {
  public:
    [[nodiscard]] static CsvImport ofUnits(NamedFile equipment);
    // `names`, when given, bounds the unit numbers of the lists and names the units in the
    // changes; they must outlive the import.
    [[nodiscard]] static CsvImport ofLists(NamedFile game, const UnitNames* names);

    [[nodiscard]] const NamedFile& target() const { return target_; }

    // Makes the CSV into the file's bytes. Throws Failure naming every problem of the CSV, and
    // then the file's bytes stay as read.
    void run(CsvInput& csv);
    // The bytes as the import leaves the file: the file's own when it holds what the CSV says.
    [[nodiscard]] ByteSpan changed() const;
    // The changes against the file as read, in the diff's words without its JSON; with `print`,
    // each line goes there as it is found.
    [[nodiscard]] Differences changes(std::function<void(const std::string&)> print = {}) const;
    // Writes the changed bytes as writeChangedBytes does; returns how many were written.
    std::size_t write(bool keepOriginals) const;

  private:
    CsvImport(NamedFile target, const UnitNames* names, bool lists);

    NamedFile target_;
    const UnitNames* names_;
    bool lists_;
    std::optional<Bytes> imported_; // nothing when the CSV changes no byte
};

} // namespace kavrell::data
