// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kavrell::data {

// A game file read whole into memory: how the player knows it, the path as given, the path on
// disk it was looked up as (a drive-letter path goes under the Wine prefix) and its bytes.
struct GameFile {
    std::string what;
    std::string typed;
    std::string onDisk; // UTF-8, as resolved
    ByteSpan bytes;
    std::shared_ptr<const void> keep; // what holds the bytes

    // `the equipment file "c:\kv\dat\kavrequp.eqp" (on disk "/home/.../kavrequp.eqp")`
    [[nodiscard]] std::string describe() const;
};

// Reads a file; a path left empty takes the game's default. Throws Failure when it cannot.
[[nodiscard]] GameFile readGameFile(std::string_view typed, std::string_view what,
                                    std::string_view defaultPath);

// Writes the bytes of `changed` that differ from the file's, one positioned byte each, and
// nothing else. Before the first, the game's original is kept as "<file>.orig" unless asked not
// to. Returns how many bytes were written; throws Failure when it cannot write.
std::size_t writeChangedBytes(const GameFile& file, const Bytes& changed, bool keepOriginals);

// A file that holds these bytes, for tests and tools that build their data in memory.
[[nodiscard]] GameFile gameFileInMemory(std::string what, Bytes bytes);

} // namespace kavrell::data
