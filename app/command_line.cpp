// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace kavrell {

namespace {

const QString kListFolder = QStringLiteral("list-folder");
const QString kNoOriginals = QStringLiteral("no-originals");

QString translated(const char* text) {
    return QCoreApplication::translate("kavrell-editor", text);
}

} // namespace

void describeCommandLine(QCommandLineParser& parser) {
    // Only elsewhere than on Windows is a drive letter looked up in a Wine prefix.
    parser.setApplicationDescription(translated(
        "Edits the units of the equipment file and the purchase lists of the war game\n"
        "Kavrell."
#ifndef _WIN32
        "\n"
        "\n"
        "Paths that begin with a drive letter, like c:\\kv\\dat\\kavrequp.eqp, are looked\n"
        "up in the drive folders of a Wine prefix: under $WINEPREFIX/dosdevices/c:, or\n"
        "under ~/.wine/dosdevices/c: when the environment variable WINEPREFIX is not set.\n"
        "Folder and file names are matched without regard to case."
#endif
        ));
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
    parser.addOption(QCommandLineOption(
        kNoOriginals,
        translated("Makes no copies of the game's files. Otherwise the equipment file and the "
                   "game executable are each copied to <name>.orig beside them before their "
                   "first change, unless that copy exists.")));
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
