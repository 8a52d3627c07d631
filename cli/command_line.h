// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace kavrell::data {

// What each subcommand runs with the options that its arguments filled in: kavrell-data runs
// the commands of commands.h, a test records what they were given. A subcommand added later is
// one options struct, one command, one member here and one description in command_line.cpp.
struct Commands {
    std::function<int(const UnitsOptions&)> units = exportUnitsCommand;
    std::function<int(const ListsOptions&)> lists = exportListsCommand;
    std::function<int(const CheckOptions&)> check = checkData;
    std::function<int(const DiffOptions&)> diff = diffData;
    std::function<int(const ImportUnitsOptions&)> importUnits = importUnitsCommand;
    std::function<int(const ImportListsOptions&)> importLists = importListsCommand;
    std::function<int(const PictureOptions&)> picture = drawPicture;
    std::function<int(const MergeOptions&)> merge = mergeCommand;
    std::function<int(const ModMakeOptions&)> modMake = data::modMake;
    std::function<int(const ModApplyOptions&)> modApply = data::modApply;
    std::function<int(const ModStatusOptions&)> modStatus = data::modStatus;
    std::function<int(const ModRemoveOptions&)> modRemove = data::modRemove;
};

// Parses the arguments of kavrell-data (those after the program's name, in UTF-8) and runs the
// subcommand they choose. Returns the exit status: the command's; 0 after --help or --version,
// which go to `out`; 2 when the arguments do not parse or the command fails, with the message
// on `errors`.
[[nodiscard]] int runCommandLine(const std::vector<std::string>& arguments,
                                 const Commands& commands = {}, std::ostream& out = std::cout,
                                 std::ostream& errors = std::cerr);

} // namespace kavrell::data
