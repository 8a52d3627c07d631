// SPDX-License-Identifier: GPL-3.0-or-later
#include "keep_original.h"

#include "failure.h"
#include "new_file.h"
#include "whole_file.h"

#include <system_error>

namespace kavrell {

namespace fs = std::filesystem;

namespace {

// A reason taken from another message may end in its own full stop.
std::string cannotCopy(const fs::path& file, const fs::path& copy, std::string reason) {
    if (reason.ends_with('.'))
        reason.pop_back();
    return "Cannot copy \"" + file.string() + "\" to \"" + copy.string() +
           "\" to keep the original: " + reason + ".";
}

// Something that is not a file under a name the copy needs belongs to the player and stays.
std::optional<std::string> inTheWay(const fs::path& name) {
    std::error_code error;
    const fs::file_status entry = fs::symlink_status(name, error);
    if (!fs::exists(entry) || fs::is_regular_file(entry))
        return std::nullopt;
    const char* what = fs::is_directory(fs::status(name, error)) ? "a folder"
                       : fs::is_symlink(entry)                   ? "a link that leads to no file"
                                                                 : "not a file";
    return "\"" + name.string() + "\" is in the way, and it is " + what;
}

// The copy is written by writeNewFileDurably: under a temporary name in the same folder,
// flushed, and only then renamed, so that a copy cut short (or a power cut) never leaves a
// copy, an empty one least of all, that would never be made again. A half-made copy of an
// earlier attempt under the temporary name is replaced. The file's bytes are those in hand, or
// else read now.
std::optional<std::string> copyThenRename(const fs::path& file, const fs::path& copy,
                                          std::optional<ByteSpan> inHand) {
    // Bytes in hand come from a writer whose journal flushes the folder before the file changes.
    const NameFlush nameFlush = inHand ? NameFlush::LeftToTheCaller : NameFlush::Now;
    const fs::path partial = temporaryNameOf(copy);
    if (std::optional<std::string> reason = inTheWay(partial))
        return cannotCopy(file, copy, *reason);
    // Copied by our own reads and writes, which keep the system's reason for a failure: the
    // standard library's copy says "Input/output error" for a full disk.
    std::optional<Bytes> read;
    if (!inHand) {
        std::string reason;
        read = readWholeFile(file, &reason);
        if (!read)
            return cannotCopy(file, copy, reason);
        inHand = *read;
    }
    std::error_code error;
    const fs::perms permissions = fs::status(file, error).permissions();
    try {
        writeNewFileDurably(copy, "\"" + partial.string() + "\"", *inHand,
                            error ? std::nullopt : std::optional<fs::perms>(permissions),
                            nameFlush);
    } catch (const Failure& failure) {
        return cannotCopy(file, copy, failure.what());
    }
    return std::nullopt;
}

std::optional<std::string> keepCopy(const fs::path& file, std::optional<ByteSpan> inHand) {
    const fs::path copy = originalCopyOf(file);
    std::error_code error;
    const bool present = fs::exists(file, error);
    if (error)
        return cannotCopy(file, copy, error.message());
    if (!present)
        return std::nullopt;
    if (fs::is_regular_file(fs::status(copy, error))) {
        // A copy cut short by a kill after an earlier one was made: nothing will rename it.
        const fs::path partial = temporaryNameOf(copy);
        if (fs::is_regular_file(fs::symlink_status(partial, error)))
            fs::remove(partial, error);
        return std::nullopt;
    }
    if (std::optional<std::string> reason = inTheWay(copy))
        return cannotCopy(file, copy, *reason);
    return copyThenRename(file, copy, inHand);
}

} // namespace

fs::path originalCopyOf(const fs::path& file) {
    fs::path copy = file;
    copy += ".orig";
    return copy;
}

std::optional<std::string> keepOriginal(const fs::path& file) {
    return keepCopy(file, std::nullopt);
}

std::optional<std::string> keepOriginal(const fs::path& file, ByteSpan contents) {
    return keepCopy(file, contents);
}

} // namespace kavrell
