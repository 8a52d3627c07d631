#include "original_copy.h"

namespace kavrell {

namespace fs = std::filesystem;

// The copy is made under a temporary name and then renamed, so that a copy cut short never
// passes for the original.
std::optional<std::string> keepOriginal(const fs::path& file) {
    fs::path original = file;
    original += ".orig";
    std::error_code error;
    if (fs::exists(fs::symlink_status(original, error)))
        return std::nullopt;
    fs::path partial = file;
    partial += ".orig.partial";
    fs::copy_file(file, partial, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(partial, original, error);
    if (!error)
        return std::nullopt;
    const std::string reason = error.message();
    fs::remove(partial, error);
    return "the copy of the original, \"" + original.string() + "\", could not be made (" + reason +
           ")";
}

} // namespace kavrell
