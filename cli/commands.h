// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "merge_choices.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrell::data {

// The commands of kavrell-data. Each returns the exit status: 0 done (or nothing found),
// 1 something found (a problem, a difference), 2 could not do it. Data goes to standard
// output, messages to standard error.

struct Output {
    bool json = false;
};

int listUnits(const std::string& equipment, Output output);
int listLists(const std::string& game, const std::optional<std::string>& equipment, Output output);
int checkData(const std::optional<std::string>& equipment, const std::optional<std::string>& game,
              Output output);

struct DiffFiles {
    std::optional<std::pair<std::string, std::string>> equipment;
    std::optional<std::pair<std::string, std::string>> game;
};
int diffData(const DiffFiles& files, Output output);

struct ImportOptions {
    std::string csv;
    std::string target;
    std::optional<std::string> equipment =
        std::nullopt; // for import-lists: the unit count to check
    bool dryRun = false;
    bool keepOriginals = true;
};
int importUnitsCommand(const ImportOptions& options);
int importListsCommand(const ImportOptions& options);

int drawPicture(const std::string& game, const std::string& output);

// BASE, the version two mods began from, then OURS and THEIRS, the two mods.
struct FileTriple {
    std::string base;
    std::string ours;
    std::string theirs;
};
struct MergeOptions {
    std::optional<FileTriple> equipment = std::nullopt;
    std::optional<FileTriple> game = std::nullopt;
    // New files for the merged files, the equipment file's first; none: into OURS in place.
    std::vector<std::string> outputs = {};
    MergeChoices choices = {};
    bool dryRun = false;
    bool keepOriginals = true;
    bool json = false;
};
// Exit status 1 when the two sides changed a piece differently and no side is preferred: the
// conflicts are listed and nothing is written.
int mergeCommand(const MergeOptions& options);

} // namespace kavrell::data
