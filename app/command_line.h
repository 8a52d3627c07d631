// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editors/program_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace kavrell {

// Describes the command line of kavrell-editor to `parser`: the description shown by --help,
// and the options. Options are added here and read in main() after the parser processed the
// arguments.
void describeCommandLine(QCommandLineParser& parser);

// The editor's own folder for the list files: kavrell-editor/lists in the user's data folder
// ($XDG_DATA_HOME, or ~/.local/share).
[[nodiscard]] QString ownListFolder();

// The parser takes no option whose value may be left out, so a "--list-folder" without a
// folder after it is given the editor's own folder: "--list-folder=<ownListFolder()>".
[[nodiscard]] QStringList withListFolderValue(QStringList arguments);

// The arguments without the options that QApplication takes for itself (the platform plugin,
// the style, X11's display and geometry, a session to restore), which the editor's parser
// reads before QApplication exists and so must leave to it.
[[nodiscard]] QStringList withoutWindowSystemOptions(QStringList arguments);

// What is wrong with a parsed command line beyond what the parser finds: an argument that is
// no option (the editor takes none). Nothing when all is well.
[[nodiscard]] std::optional<QString> mistakeBeyondOptions(const QCommandLineParser& parser);

// What the processed command line asks of the editor.
[[nodiscard]] ProgramSettings settingsFrom(const QCommandLineParser& parser);

} // namespace kavrell
