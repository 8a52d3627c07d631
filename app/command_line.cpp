// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/command_line_texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace kavrell {

namespace {

// The option names as QStrings, built once from the shared texts, so the same spelling adds each
// option and later finds it in isSet and value.
const QString kListFolder = QString::fromLatin1(command_line::kListFolderOption);
const QString kNoOriginals = QString::fromLatin1(command_line::kNoOriginalsOption);

// Uses the "kavrell-editor" context; when no translation is installed, Qt returns the text
// unchanged.
QString translated(const char* text) {
    return QCoreApplication::translate("kavrell-editor", text);
}

// The options QGuiApplication and QApplication take out of the arguments, and whether a value
// follows each (it may also be joined by "=").
struct WindowSystemOption {
    const char* name;
    // When false, an argument with a joined "=value" does not match, so "-reverse=1" stays in the
    // arguments.
    bool takesValue;
};

constexpr WindowSystemOption kWindowSystemOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"reverse", false},        {"widgetcount", false},
    {"testability", false},    {"nograb", false},
    {"dograb", false},
};

// The option an argument names, as Qt reads it: "-platform", "--platform" or "-style=fusion";
// nothing for an argument that is none of them.
const WindowSystemOption* windowSystemOption(const QString& argument, bool* valueJoined) {
    QStringView name(argument);
    if (!name.startsWith(QLatin1Char('-')))
        return nullptr;
    // Strips one or two dashes: "--style=fusion" becomes "style=fusion"; a lone "-" leaves an
    // empty name, which matches nothing.
    name = name.sliced(name.startsWith(QStringLiteral("--")) ? 2 : 1);
    // For "style=fusion" equals is 5 and only "style" is compared; valueJoined is set even when
    // nothing matches.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    *valueJoined = equals >= 0;
    if (equals >= 0)
        name = name.first(equals);
    for (const WindowSystemOption& option : kWindowSystemOptions)
        if (name == QLatin1String(option.name) && (option.takesValue || equals < 0))
            return &option;
    return nullptr;
}

} // namespace

void describeCommandLine(QCommandLineParser& parser) {
    QString description = translated(command_line::kDescription);
#ifndef _WIN32
    // The Wine note follows the description after an empty line, everywhere but in a build where
    // _WIN32 is defined.
    description += QStringLiteral("\n\n") + translated(command_line::kWinePrefixNote);
#endif
    parser.setApplicationDescription(description);
    // process() answers --help and --version itself and ends the program.
    parser.addHelpOption();
    parser.addVersionOption();
    // Giving a value name makes the parser require a value; withListFolderValue supplies one when
    // it is left out.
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

// The path is only built here; the folder is not made.
QString ownListFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kavrell-editor/lists");
}

QStringList withListFolderValue(QStringList arguments) {
    const QString bare = QStringLiteral("--") + kListFolder;
    // Starts at 1 to skip the program's name, and stops at "--" because everything after it is
    // positional.
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        if (arguments[at] == QStringLiteral("--"))
            break;
        // The next argument counts as the folder unless it starts with "-". So "--list-folder
        // /tmp/x" is left for the parser, while "--list-folder --no-orig" or a last
        // "--list-folder" becomes "--list-folder=<ownListFolder()>". A joined "--list-folder=x" is
        // not equal to the bare option and stays as it is.
        const bool folderFollows =
            at + 1 < arguments.size() && !arguments[at + 1].startsWith(QLatin1Char('-'));
        if (arguments[at] == bare && !folderFollows)
            arguments[at] = bare + QLatin1Char('=') + ownListFolder();
    }
    return arguments;
}

QStringList withoutWindowSystemOptions(QStringList arguments) {
    // at advances only when nothing is removed, because remove shifts the following argument into
    // position at.
    for (qsizetype at = 1; at < arguments.size();) {
        if (arguments[at] == QStringLiteral("--"))
            break;
        bool valueJoined = false;
        const WindowSystemOption* option = windowSystemOption(arguments[at], &valueJoined);
        if (!option) {
            ++at;
            continue;
        }
        // "-style fusion" drops two arguments, "-style=fusion" one, a last "-style" one, and
        // "-reverse" one.
        const bool valueFollows = option->takesValue && !valueJoined && at + 1 < arguments.size();
        arguments.remove(at, valueFollows ? 2 : 1);
    }
    return arguments;
}

// The parser declares no positional arguments, so each non-option lands here; only the first is
// named in the message.
std::optional<QString> mistakeBeyondOptions(const QCommandLineParser& parser) {
    const QStringList extra = parser.positionalArguments();
    if (extra.isEmpty())
        return std::nullopt;
    return translated("Unexpected argument '%1': kavrell-editor takes options only.")
        .arg(extra.first());
}

ProgramSettings settingsFrom(const QCommandLineParser& parser) {
    ProgramSettings settings;
    // listFolder stays unset when the option is absent; encodeName turns the folder into the local
    // 8-bit file name encoding before it becomes std::string.
    if (parser.isSet(kListFolder))
        settings.listFolder = QFile::encodeName(parser.value(kListFolder)).toStdString();
    settings.keepOriginals = !parser.isSet(kNoOriginals);
    return settings;
}

} // namespace kavrell
