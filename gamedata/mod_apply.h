// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/purchase_table.h"
#include "gamedata/mod_file.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrell::data {

// Mods applied in a load order to an installation's files, in merge's terms: each field takes
// the mod's new value where the file holds its old one; a field holding neither is a conflict
// with the installation, and two mods that set a field differently conflict with each other.
// The lists merge as sets across all the mods: the additions of all, the removals of all.

struct ModInLoadOrder {
    const Mod* mod;
    std::string described; // `mod "Panzers" ("panzers.json")`
};

struct ApplyChoices {
    bool laterWins = false; // conflicts between mods go to the later one in the load order
    // Each mod's record holds the fields it wrote; a mod make, which only wants the files,
    // leaves them out.
    bool recordFields = true;
};

// The files as they are (nothing for a file not given) and what the mods make of them.
struct ModApply {
    std::optional<Bytes> equipment;
    std::optional<Bytes> game;
    std::vector<std::string> conflicts; // unresolved: nothing may be written
    std::vector<std::string> resolved;  // by --later-wins, each named
    std::vector<std::string> problems;  // the result would not fit or would fail check
    std::vector<std::string> notes;
    // What each mod wrote, in load order, with the units' final numbers: its record.
    std::vector<Mod> written;
};

[[nodiscard]] ModApply applyMods(const std::vector<ModInLoadOrder>& mods,
                                 std::optional<ByteSpan> equipment, std::optional<ByteSpan> game,
                                 const ApplyChoices& choices);

// Whether a record says anything was written.
[[nodiscard]] bool writesNothing(const Mod& written);

// The lists of a game file packed anew from slot 1, each ended as it was.
void packListsKeepingEnds(const std::vector<std::vector<int>>& lists, const std::vector<Slot>& ends,
                          Bytes& game);

// The rules the written files must pass: problems that check finds in `after` and not in
// `before`, each as a line.
// Adds them to `problems` as "check would find: ...", for the files a write would leave.
void addNewCheckProblems(std::optional<ByteSpan> equipmentBefore,
                         std::optional<ByteSpan> gameBefore,
                         const std::optional<Bytes>& equipmentAfter,
                         const std::optional<Bytes>& gameAfter, std::vector<std::string>& problems);
[[nodiscard]] std::vector<std::string> newCheckProblems(std::optional<ByteSpan> equipmentBefore,
                                                        std::optional<ByteSpan> gameBefore,
                                                        std::optional<ByteSpan> equipmentAfter,
                                                        std::optional<ByteSpan> gameAfter);

} // namespace kavrell::data
