// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/named_file.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrell::data {

// What `check` found: problems (the game may not load the data) and notes (worth knowing).
struct Finding {
    bool problem;
    std::string file;  // "equipment file" or "game executable"
    std::string where; // "unit 12", "slot 40", "list 50 (Germany / Tank)", or empty
    std::string message;
    // The file as every message names it (NamedFile::describe): the text lines show it.
    std::string named = {};
};

[[nodiscard]] std::vector<Finding> checkGameData(const std::optional<NamedFile>& equipment,
                                                 const std::optional<NamedFile>& game);

[[nodiscard]] std::string findingsAsText(const std::vector<Finding>& findings);
[[nodiscard]] std::string findingsAsJson(const std::vector<Finding>& findings);

} // namespace kavrell::data
