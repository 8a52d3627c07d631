// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavrell {

// Turns a path text as the game writes it ("c:\kv\dat\kavrequp.eqp") into a path of this
// system. On Windows the text is used as it stands. Elsewhere a backslash separates folders,
// and a drive letter resolves to the drive folder of the Wine prefix ($WINEPREFIX, or ~/.wine),
// matching each name exactly first and then without regard to case.
[[nodiscard]] std::string resolvePath(std::string_view text);

// The file system's name for a resolved path. The window's texts are UTF-8: on Windows they are
// turned into the UTF-16 names of its file functions (a byte that is no UTF-8 becomes U+FFFD);
// elsewhere the bytes are the name.
[[nodiscard]] std::filesystem::path systemPath(const std::string& resolved);

// A file system's name as UTF-8, the window's texts' encoding: the reverse of systemPath.
[[nodiscard]] std::string pathText(const std::filesystem::path& path);

// How a message names a file: what it is to the player, the path as typed, and the path on disk
// where it differs, as under a Wine prefix:
// the game executable "c:\kv\exe\kavrell.exe" (on disk "/home/.../kavrell.exe"). A file held
// only in memory, which has no path, is named by what it is alone.
[[nodiscard]] std::string describeFile(std::string_view what, std::string_view typed,
                                       std::string_view onDisk);

} // namespace kavrell
