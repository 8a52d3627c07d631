// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "csv.h"

#include <optional>
#include <string>

namespace kavrell::data {

// The commands of kavrell-data. Each returns the exit status: 0 done (or nothing found),
// 1 something found (a problem, a difference), 2 could not do it. Data goes to standard
// output, messages to standard error.

struct Output {
    bool json = false;
    CsvStyle csv; // the CSV's separator and byte-order mark
};

int listUnits(const std::string& equipment, const Output& output);
int listLists(const std::string& game, const std::optional<std::string>& equipment,
              const Output& output);
int checkData(const std::optional<std::string>& equipment, const std::optional<std::string>& game,
              const Output& output);

struct DiffFiles {
    std::optional<std::pair<std::string, std::string>> equipment;
    std::optional<std::pair<std::string, std::string>> game;
};
int diffData(const DiffFiles& files, const Output& output);

struct ImportOptions {
    std::string csv;
    std::string target;
    // For import-lists: the unit count to check; the game's own equipment file when it exists.
    std::optional<std::string> equipment = std::nullopt;
    std::optional<char> separator = std::nullopt; // found from the header when not given
    bool dryRun = false;
    bool keepOriginals = true;
};
int importUnitsCommand(const ImportOptions& options);
int importListsCommand(const ImportOptions& options);

int drawPicture(const std::string& game, const std::string& output);

} // namespace kavrell::data
