// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows_command_line.h"

#include "app/command_line_texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

namespace kavrell {

namespace {

// On Windows the list folder of the desktop menu is the user's local application data.
constexpr const char* kListFolderHelp =
    "Keeps the list files of the full purchase list editor (\"1\" to \"169\") in <folder>, made "
    "when it is missing. Given without a folder, they go to kavrell-editor\\lists in the user's "
    "local application data (%LOCALAPPDATA%). Without this option they go to the current "
    "folder.";

// Builds the path from char8_t, so the bytes are read as UTF-8 instead of through the narrow
// native encoding, which on Windows is the ANSI code page.
std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace

WindowsCommandLine readWindowsCommandLine(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& ownListFolder,
                                          const std::string& version) {
    CLI::App app(command_line::kDescription, "kavrell-editor");
    // Version output reaches the catch below as a parse error, with the text "kavrell-editor
    // <version>".
    app.set_version_flag("-v,--version", "kavrell-editor " + version);
    std::vector<std::string> folder;
    CLI::Option* listFolder =
        app.add_option(std::string("--") + command_line::kListFolderOption, folder, kListFolderHelp)
            ->expected(0, 1)
            ->type_name("<folder>");
    bool noOriginals = false;
    app.add_flag(std::string("--") + command_line::kNoOriginalsOption, noOriginals,
                 command_line::kNoOriginalsHelp);

    WindowsCommandLine result;
    // CLI11's vector overload of parse expects the arguments in reverse order and consumes them
    // from the back, hence the reversed copy.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& stop) {
        std::ostringstream out;
        std::ostringstream error;
        // A mistake ends with status 1, as the Linux editor's does.
        result.exitStatus = app.exit(stop, out, error) == 0 ? 0 : 1;
        result.text = out.str() + error.str();
        result.startWindow = false;
        return result;
    }
    // count() above zero means the option appeared: with no folder it uses ownListFolder,
    // otherwise the one folder given.
    if (listFolder->count() > 0)
        result.settings.listFolder = folder.empty() ? ownListFolder : fromUtf8(folder.front());
    result.settings.keepOriginals = !noOriginals;
    return result;
}

} // namespace kavrell
