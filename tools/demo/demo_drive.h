// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavrell::demo {

using Bytes = std::vector<std::uint8_t>;

// A synthetic game drive for trying the editor, for tests and for benchmarks: invented
// units with plausible values, and a game executable whose purchase-list table holds the 168
// lists of 14 countries by 12 unit types.
struct DriveOptions {
    int units = 401;        // unit records, unit 0 included
    std::uint32_t seed = 7; // the same seed gives the same bytes
    bool fillTable = false; // lists that fill all 620 slots, with no tail
};

[[nodiscard]] Bytes equipmentFile(const DriveOptions& options);
[[nodiscard]] Bytes gameExecutable(const DriveOptions& options);

// The places of the two files behind the editor's default paths (c:\kv\dat\kavrequp.eqp and
// c:\kv\exe\kavrell.exe) on a drive: the drive C: of a Wine prefix; on Windows, where a name
// holds no colon, the folder given stands for the drive itself.
[[nodiscard]] std::filesystem::path driveFolder(const std::filesystem::path& prefix);
[[nodiscard]] std::filesystem::path equipmentPath(const std::filesystem::path& prefix);
[[nodiscard]] std::filesystem::path executablePath(const std::filesystem::path& prefix);

// Writes both files below the prefix, creating the folders.
void writeDrive(const std::filesystem::path& prefix, const DriveOptions& options = {});

// What is wrong with a drive: an empty list when its count matches its records and its table
// holds exactly 168 terminators within the 620 slots.
[[nodiscard]] std::vector<std::string> checkDrive(const std::filesystem::path& prefix);

} // namespace kavrell::demo
