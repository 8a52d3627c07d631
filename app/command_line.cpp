// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/command_line_texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace kavrell {

namespace {

const QString kListFolder = QString::fromLatin1(command_line::kListFolderOption);
const QString kNoOriginals = QString::fromLatin1(command_line::kNoOriginalsOption);

QString translated(const char* text) {
    return QCoreApplication::translate("kavrell-editor", text);
}

} // namespace

void describeCommandLine(QCommandLineParser& parser) {
    QString description = translated(command_line::kDescription);
#ifndef _WIN32
    description += QStringLiteral("\n\n") + translated(command_line::kWinePrefixNote);
#endif
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        kListFolder,
        translated("Keeps the list files of the full purchase list editor (\"1\" to \"169\") in "
                   "<folder>, made when it is missing. Given without a folder, as the desktop "
                   "menu starts the editor, they go to kavrell-editor/lists in the user's data "
                   "folder: $XDG_DATA_HOME, or ~/.local/share when XDG_DATA_HOME is not set. "
                   "Without this option they go to the current folder."),
        translated("folder")));
    parser.addOption(QCommandLineOption(kNoOriginals, translated(command_line::kNoOriginalsHelp)));
}

QString ownListFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kavrell-editor/lists");
}

QStringList withListFolderValue(QStringList arguments) {
    const QString bare = QStringLiteral("--") + kListFolder;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        if (arguments[at] == QStringLiteral("--"))
            break;
        const bool folderFollows =
            at + 1 < arguments.size() && !arguments[at + 1].startsWith(QLatin1Char('-'));
        if (arguments[at] == bare && !folderFollows)
            arguments[at] = bare + QLatin1Char('=') + ownListFolder();
    }
    return arguments;
}

ProgramSettings settingsFrom(const QCommandLineParser& parser) {
    ProgramSettings settings;
    if (parser.isSet(kListFolder))
        settings.listFolder = QFile::encodeName(parser.value(kListFolder)).toStdString();
    settings.keepOriginals = !parser.isSet(kNoOriginals);
    return settings;
}

} // namespace kavrell
