// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "whole_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kavrell {

// Writes `bytes` as a file that did not exist (or is replaced whole), so that a write cut short
// by a kill, a full disk or a power cut never leaves a half-made or empty file under its name:
// the bytes go under "<path>.tmp" first and are flushed to the disk, and only then is the file
// renamed to its name, and the folder flushed so that the name lasts too. On Windows the rename
// is written through to the disk before it returns.
//
// A file left under the temporary name by an earlier write cut short is replaced; a link there
// is refused, never followed. `permissions`, when given, are the new file's. Raises Failure,
// naming the file as `what` says, when it cannot; the temporary file is then removed, and
// nothing stands under the name that was not there before.
//
// `nameFlush` LeftToTheCaller leaves out the folder's flush after the rename, for a caller that
// flushes the same folder itself before anything could depend on the name lasting.
enum class NameFlush { Now, LeftToTheCaller };
void writeNewFileDurably(const std::filesystem::path& path, const std::string& what, ByteSpan bytes,
                         std::optional<std::filesystem::perms> permissions = std::nullopt,
                         NameFlush nameFlush = NameFlush::Now);

// The temporary name under which writeNewFileDurably writes `path`.
[[nodiscard]] std::filesystem::path temporaryNameOf(const std::filesystem::path& path);

} // namespace kavrell
