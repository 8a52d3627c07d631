// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of kavrell-editor's command line, the same for the window of every platform.
namespace kavrell::command_line {

inline constexpr const char* kDescription =
    "Edits the units of the equipment file and the purchase lists of the war game\n"
    "Kavrell. Its Data menu exports the units and the purchase lists as CSV for a\n"
    "spreadsheet, imports them back after a preview of every change, checks the\n"
    "game files and compares them with their originals.";
// Only elsewhere than on Windows is a drive letter looked up in a Wine prefix.
inline constexpr const char* kWinePrefixNote =
    "Paths that begin with a drive letter, like c:\\kv\\dat\\kavrequp.eqp, are looked\n"
    "up in the drive folders of a Wine prefix: under $WINEPREFIX/dosdevices/c:, or\n"
    "under ~/.wine/dosdevices/c: when the environment variable WINEPREFIX is not set.\n"
    "Folder and file names are matched without regard to case.";
inline constexpr const char* kListFolderOption = "list-folder";
inline constexpr const char* kNoOriginalsOption = "no-originals";
inline constexpr const char* kNoOriginalsHelp =
    "Makes no copies of the game's files. Otherwise the equipment file and the game executable "
    "are each copied to <name>.orig beside them before their first change, unless that copy "
    "exists.";

} // namespace kavrell::command_line
