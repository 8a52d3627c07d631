// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/mod_file.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// The record of the mods applied to an installation, kept beside its game executable: each mod
// in the order applied, with the checksum of its file, when it was applied and what it wrote
// (each field's value before and after, the units it appended with their numbers, the units it
// put into lists and took out of them).

inline constexpr std::string_view kRecordFileName = "kavrell-mods.json";

struct AppliedMod {
    Mod written; // name, description and what it wrote; no base
    std::string checksum;
    std::string appliedAt; // "2026-12-13T23:50:00Z"
};

// The game files as the write of mods that made the record left them: the size and checksum of
// each file it wrote. The record is prepared with them before that write (see mod_install.h),
// so that a write cut short can be told from one that ended.
struct FilesWritten {
    std::optional<BaseFile> equipment;
    std::optional<BaseFile> game;
    friend bool operator==(const FilesWritten&, const FilesWritten&) = default;
};

struct ModRecord {
    std::vector<AppliedMod> mods;
    FilesWritten filesWritten; // none known for a record written before they were kept
    // Which record counted when it was read from disk (the record or the prepared one) and its
    // checksum: a writer of mods checks under the game files' locks that it still counts as it was.
    std::string readAs;
};

[[nodiscard]] std::string recordText(const ModRecord& record);
// The same text appended to `text` a part at a time, with `passOn` called as it grows: it may
// write the text elsewhere and empty it, so that the record of a mod of every unit is never held
// whole.
void appendRecordText(const ModRecord& record, std::string& text,
                      const std::function<void()>& passOn);
// Throws Failure naming the line and key of whatever is not what the record's shape says.
[[nodiscard]] ModRecord readModRecord(std::string_view text, const std::string& described,
                                      ChangeReading reading = ChangeReading::TakingLines);

// Where the files no longer hold what a mod wrote: `unit 12 "Tank": Soft Attack is 8, the mod
// wrote 9`. Empty when they hold all of it.
[[nodiscard]] std::vector<std::string>
changedSince(const Mod& written, std::optional<ByteSpan> equipment, std::optional<ByteSpan> game);

// A mod taken out: what it wrote set back where the files still hold it; the places changed
// since are named and left as they are.
struct ModRemoval {
    std::optional<Bytes> equipment;
    std::optional<Bytes> game;
    std::vector<std::string> changedSince;
    std::vector<std::string> problems; // the result would not fit or would fail check
};
[[nodiscard]] ModRemoval removeMod(const Mod& written, std::optional<ByteSpan> equipment,
                                   std::optional<ByteSpan> game);

} // namespace kavrell::data
