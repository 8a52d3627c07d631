// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace kavrell {

// The items of the Data menu. Each view draws the menu from `kDataMenu` and reports the chosen
// item through UserInput::chooseMenuItem; the values are fixed, a view may use them as the
// items' own ids (the Win32 view adds them to its command base).
enum class MenuCommand : int {
    None = 0, // a separator
    ExportUnits = 1,
    ExportLists = 2,
    ImportUnits = 3,
    ImportLists = 4,
    CheckGameFiles = 5,
    CompareWithOriginals = 6,
    MakeMod = 7,
    ApplyMod = 8,
};

struct MenuItem {
    std::string_view text;
    MenuCommand command = MenuCommand::None;

    [[nodiscard]] constexpr bool separator() const { return command == MenuCommand::None; }
};

// "&" marks the access key, as both toolkits read it.
inline constexpr std::string_view kDataMenuTitle = "&Data";

inline constexpr std::array<MenuItem, 10> kDataMenu = {{
    {"Export Units to CSV...", MenuCommand::ExportUnits},
    {"Export Purchase Lists to CSV...", MenuCommand::ExportLists},
    {"Import Units from CSV...", MenuCommand::ImportUnits},
    {"Import Purchase Lists from CSV...", MenuCommand::ImportLists},
    {"", MenuCommand::None},
    {"Make Mod of My Changes...", MenuCommand::MakeMod},
    {"Apply Mod...", MenuCommand::ApplyMod},
    {"", MenuCommand::None},
    {"Check Game Files", MenuCommand::CheckGameFiles},
    {"Compare with Originals", MenuCommand::CompareWithOriginals},
}};

} // namespace kavrell
