#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavrell {

// Before the first change to a game file: copies it to "<file>.orig" beside it unless that
// copy exists. Nothing when the copy exists or was made; otherwise why it could not be made,
// in the player's words.
[[nodiscard]] std::optional<std::string> keepOriginal(const std::filesystem::path& file);

} // namespace kavrell
