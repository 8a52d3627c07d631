// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/csv.h"
#include "gamedata/merge_choices.h"
#include "gamedata/merge_steps.h"
#include "gamedata/mod_steps.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrell::data {

// The commands of kavrell-data, each with the options of its subcommand. A path left empty
// takes the game's own path. Each returns the exit status: 0 done (or nothing found),
// 1 something found (a problem, a difference), 2 could not do it; a command that cannot do it
// throws Failure. Data goes to standard output, messages to standard error.

struct UnitsOptions {
    std::string equipment;
    bool json = false;
    CsvStyle csv = {}; // the separator and byte-order mark a spreadsheet opens best
};
int exportUnitsCommand(const UnitsOptions& options);

struct ListsOptions {
    std::string game;
    std::optional<std::string> equipment = std::nullopt; // to name the units
    bool json = false;
    CsvStyle csv = {};
};
int exportListsCommand(const ListsOptions& options);

// A file left out is not checked.
struct CheckOptions {
    std::optional<std::string> equipment = std::nullopt;
    std::optional<std::string> game = std::nullopt;
    bool json = false;
};
int checkData(const CheckOptions& options);

// Each pair (FilePair) is the old file, then the new one.
struct DiffOptions {
    std::optional<FilePair> equipment = std::nullopt;
    std::optional<FilePair> game = std::nullopt;
    bool json = false;
    // With `game` alone: the one equipment file that names the units of both versions' lists.
    std::optional<std::string> names = std::nullopt;
};
int diffData(const DiffOptions& options);

struct ImportUnitsOptions {
    std::string csv;
    std::string equipment;
    std::optional<char> separator = std::nullopt; // found from the CSV's header when not given
    bool dryRun = false;
    bool keepOriginals = true;
};
int importUnitsCommand(const ImportUnitsOptions& options);

struct ImportListsOptions {
    std::string csv;
    std::string game;
    // Whose unit count the lists are checked against; the game's own when it exists.
    std::optional<std::string> equipment = std::nullopt;
    std::optional<char> separator = std::nullopt;
    bool dryRun = false;
    bool keepOriginals = true;
};
int importListsCommand(const ImportListsOptions& options);

struct PictureOptions {
    std::string game;
    std::string output; // FILE.svg or FILE.png
};
int drawPicture(const PictureOptions& options);

// Each triple (FileTriple): BASE, the version two mods began from, then OURS and THEIRS.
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

// mod make: the changes from each ORIG to its NEW as a mod file. With no pair given, each game
// file's ".orig" against the file itself, for those that have one.
struct ModMakeOptions {
    std::optional<FilePair> equipment = std::nullopt;
    std::optional<FilePair> game = std::nullopt;
    std::string output = {};
    std::string name = {};
    std::string description = {};
};
int modMake(const ModMakeOptions& options);

// mod apply: the mods in the load order given, into the game's files or those named. Exit
// status 1 when a conflict is left: all are listed and nothing is written.
struct ModApplyOptions {
    std::vector<std::string> mods = {};
    std::optional<std::string> equipment = std::nullopt;
    std::optional<std::string> game = std::nullopt;
    bool laterWins = false;
    bool dryRun = false;
    bool keepOriginals = true;
    bool json = false;
};
int modApply(const ModApplyOptions& options);

// mod status: the applied mods, and for each where the files no longer hold what it wrote
// (exit status 1 when anywhere).
struct ModStatusOptions {
    std::optional<std::string> equipment = std::nullopt;
    std::optional<std::string> game = std::nullopt;
    bool json = false;
};
int modStatus(const ModStatusOptions& options);

// mod remove: what a mod wrote set back; where the files changed since, nothing is written
// (exit status 1) unless forced, which leaves those places as they are.
struct ModRemoveOptions {
    std::string name = {};
    std::optional<std::string> equipment = std::nullopt;
    std::optional<std::string> game = std::nullopt;
    bool force = false;
    bool dryRun = false;
    bool keepOriginals = true;
    bool json = false;
};
int modRemove(const ModRemoveOptions& options);

} // namespace kavrell::data
