// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kavrell {

// The name of the copy that keeps a game file as it was: "<file>.orig" beside it.
[[nodiscard]] std::filesystem::path originalCopyOf(const std::filesystem::path& file);

// Before the first change to a game file: copies it to "<file>.orig" beside it unless that
// copy exists. Nothing when the copy exists or was made; otherwise why it could not be made,
// in the player's words.
//
// A file that does not exist has nothing to keep: nothing is copied. The copy is written under
// a temporary name in the same folder and then renamed, so that a copy cut short is never
// taken for a good one.
[[nodiscard]] std::optional<std::string> keepOriginal(const std::filesystem::path& file);
// The same for a file whose bytes the caller holds, read under the writer's lock, about to be
// changed by a journaled write (journaled_write.h): they are copied instead of read again, which
// spares a large file's second read. The copy's name is not flushed to the disk here: the
// journal, named beside the file (and the copy) before the file's first byte changes, flushes
// the same folder, so a power cut before then finds the file untouched, and after it the name.
[[nodiscard]] std::optional<std::string> keepOriginal(const std::filesystem::path& file,
                                                      ByteSpan contents);

} // namespace kavrell
