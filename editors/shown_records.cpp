// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown_records.h"

#include <algorithm>

namespace kavrell {

void ShownRecords::remember(const std::string& file, int unit, const Record& record) {
    // A record shown again for the same file and unit replaces the earlier one.
    records_[{file, unit}] = record;
}

std::optional<Record> ShownRecords::recalled(const std::string& file, int unit) const {
    // The key is the pair of file path and unit, so the same unit number in another file is not
    // found.
    const auto found = records_.find({file, unit});
    if (found == records_.end())
        return std::nullopt;
    return found->second;
}

std::string changedFields(const Record& before, const Record& now) {
    std::string changes;
    const auto add = [&changes](const std::string& change) {
        // Each change after the first is preceded by ", ".
        changes += (changes.empty() ? "" : ", ") + change;
    };
    const auto nameEnd = before.begin() + kNameLength;
    // The name bytes are compared raw. When both decode to the same text, the difference must lie
    // in the bytes after the name's end, and that is reported instead.
    if (!std::equal(before.begin(), nameEnd, now.begin())) {
        const std::string was = decodeName(before);
        const std::string is = decodeName(now);
        add(was == is ? "the bytes after the name's end"
                      : "Name \"" + was + "\" -> \"" + is + "\"");
    }
    // The name is reported first, then the fields in recordFields order. Each field is one byte,
    // shown through shownValue as its box shows it, e.g. "Soft Attack 4 -> 9".
    for (const RecordField& field : recordFields()) {
        const std::uint8_t was = before[field.offset];
        const std::uint8_t is = now[field.offset];
        if (was != is)
            add(std::string(field.caption) + " " + std::to_string(shownValue(field, was)) + " -> " +
                std::to_string(shownValue(field, is)));
    }
    return changes;
}

} // namespace kavrell
