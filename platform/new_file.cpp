// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_file.h"

#include "failure.h"
#include "writable_file.h"

#include <memory>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kavrell {

namespace fs = std::filesystem;

namespace {

// The finished file under its name, over a file already there; nothing, or why it failed.
std::optional<std::string> renameOver(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    return std::system_category().message(static_cast<int>(GetLastError()));
#else
    std::error_code error;
    fs::rename(from, to, error);
    return error ? std::optional<std::string>(error.message()) : std::nullopt;
#endif
}

} // namespace

fs::path temporaryNameOf(const fs::path& path) {
    fs::path partial = path;
    partial += ".tmp";
    return partial;
}

void writeNewFileDurably(const fs::path& path, const std::string& what, ByteSpan bytes,
                         std::optional<fs::perms> permissions, NameFlush nameFlush) {
    const fs::path partial = temporaryNameOf(path);
    std::error_code ignored;
    // A leftover of a write cut short may be read-only: removed, not opened (and made writable
    // first, which Windows asks before it removes a file).
    if (fs::is_regular_file(fs::symlink_status(partial, ignored))) {
        fs::permissions(partial, fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove(partial, ignored);
    }
    // A link or a folder under the temporary name is refused here, and stays.
    auto file = std::make_unique<WritableFile>(partial, what, WritableFile::Mode::CreateNew);
    try {
        file->writeAt(0, bytes);
        file->flush();
        file->close();
    } catch (const Failure&) {
        file.reset(); // closed first: Windows removes no open file
        fs::remove(partial, ignored);
        throw;
    }
    if (permissions)
        fs::permissions(partial, *permissions, ignored);
    if (const std::optional<std::string> reason = renameOver(partial, path)) {
        fs::remove(partial, ignored);
        throw Failure("Cannot name " + what + ": " + *reason + ".");
    }
    if (nameFlush == NameFlush::Now)
        flushFolderOf(path);
}

} // namespace kavrell
