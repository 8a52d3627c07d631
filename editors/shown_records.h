// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"

#include <map>
#include <optional>
#include <string>

namespace kavrell {

// The records of the equipment file as the unit editor last read or wrote them, by unit number:
// what the boxes were filled from. Save and Replace compare the file with it before they
// overwrite a record, so that a change made since by another program (an import, a second
// editor) is not undone without a question. The boxes hold texts, not the bytes they were read
// from, and four bytes of a record are in no box at all, so the program keeps the bytes here,
// beside its channel table, for as long as the file stays open.
class ShownRecords {
  public:
    // Open File and Close File begin anew: what was read of another file tells nothing.
    void forget() { records_.clear(); }
    // `file` is the path on disk of the equipment file the record was read from or written to.
    void remember(const std::string& file, int unit, const Record& record);
    [[nodiscard]] std::optional<Record> recalled(const std::string& file, int unit) const;

  private:
    std::map<std::pair<std::string, int>, Record> records_;
};

// The fields in which two records of a unit differ, as the editor names and shows them:
// `Soft Attack 4 -> 9, Name "Tiger" -> "Tiger II"`; empty when they are the same.
[[nodiscard]] std::string changedFields(const Record& before, const Record& now);

} // namespace kavrell
