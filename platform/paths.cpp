// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#ifdef _WIN32
#include "wide_text.h"
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kavrell {

#ifndef _WIN32

namespace fs = std::filesystem;

namespace {

// Only elsewhere than on Windows does a drive letter name a folder of a Wine prefix.
bool startsWithDrive(std::string_view text) {
    // Two characters are enough: "c:" alone resolves to the drive folder itself.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

fs::path winePrefix() {
    // An empty WINEPREFIX counts as unset.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        return prefix;
    const char* home = std::getenv("HOME");
    // Without HOME, the prefix is the relative path ".wine".
    return fs::path(home ? home : "") / ".wine";
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // The four-iterator form of std::equal also gives false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The entry of `folder` named `name`: exactly if it exists, else one that differs only in
// case, else `name` as typed (a file about to be created keeps the typed case).
fs::path matchEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    // Dot names are kept as typed; a failing exists check goes on to the case-blind search.
    if (name == "." || name == ".." || fs::exists(folder / name, error))
        return folder / name;
    // A folder that cannot be listed yields no entries, so the typed name is kept.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (sameIgnoringCase(entry.path().filename().string(), name))
            return entry.path();
    return folder / name;
}

fs::path resolveOnDrive(char letter, std::string_view rest) {
    // Lowercasing the letter makes "C:" and "c:" lead to the same drive folder.
    const std::string driveName(1, static_cast<char>(std::tolower(letter)));
    fs::path resolved = winePrefix() / "dosdevices" / (driveName + ":");
    std::string name;
    // Running up to rest.size() inclusive ends the last name; empty names from doubled or leading
    // slashes are skipped. Example: rest "/kv/dat/x.eqp" matches kv, dat and x.eqp in turn under
    // the drive folder.
    for (std::size_t at = 0; at <= rest.size(); ++at) {
        if (at == rest.size() || rest[at] == '/') {
            if (!name.empty())
                resolved = matchEntry(resolved, name);
            name.clear();
        } else {
            name += rest[at];
        }
    }
    return resolved;
}

} // namespace

#endif

std::string resolvePath(std::string_view text) {
#ifdef _WIN32
    return std::string(text);
#else
    std::string path(text);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Example: "c:\kv\x.eqp" becomes "c:/kv/x.eqp", then "/kv/x.eqp" resolves on drive c.
    if (!startsWithDrive(path))
        return path;
    return resolveOnDrive(path[0], std::string_view(path).substr(2)).string();
#endif
}

std::filesystem::path systemPath(const std::string& resolved) {
#ifdef _WIN32
    return wideText(resolved);
#else
    return resolved;
#endif
}

std::string describeFile(std::string_view what, std::string_view typed, std::string_view onDisk) {
    if (typed.empty())
        return std::string(what);
    std::string text = std::string(what) + " \"" + std::string(typed) + "\"";
    // The on-disk path is added only when it differs from the typed one.
    if (!onDisk.empty() && onDisk != typed)
        text += " (on disk \"" + std::string(onDisk) + "\")";
    return text;
}

std::string pathText(const std::filesystem::path& path) {
    // The u8string's bytes are copied one for one into a std::string.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace kavrell
