// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "editors/program.h"
#include "qtview/look.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The name and desktop entry reach the window system (the window's class, the desktop's match
// of the window to its launcher) and the --version line.
void nameTheApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("kavrell-editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVRELL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kavrelleditor.editor"));
}

// Reads the command line as QApplication would leave it, before the window system is touched:
// --help, --version and a mistake answer without a window, with the same status whether there
// is a display or not. A mistake ends the program with status 1, as the parser's own do.
kavrell::ProgramSettings readCommandLine() {
    QCommandLineParser commandLine;
    kavrell::describeCommandLine(commandLine);
    commandLine.process(kavrell::withListFolderValue(
        kavrell::withoutWindowSystemOptions(QCoreApplication::arguments())));
    if (const std::optional<QString> mistake = kavrell::mistakeBeyondOptions(commandLine)) {
        std::fputs(qPrintable(*mistake + QLatin1Char('\n')), stderr);
        std::exit(EXIT_FAILURE);
    }
    return kavrell::settingsFrom(commandLine);
}

} // namespace

int main(int argc, char* argv[]) {
    kavrell::ProgramSettings settings;
    {
        const QCoreApplication reading(argc, argv);
        nameTheApplication();
        settings = readCommandLine();
    }
    QApplication application(argc, argv);
    nameTheApplication();

    kavrell::applyClassicLook(application);
    kavrell::WindowReporter reporter;
    kavrell::Program program(reporter, reporter, settings);
    kavrell::MainWindow window(program.window, program.dispatcher);
    reporter.setWindow(&window);
    program.dispatcher.onEnd([](int status) { QApplication::exit(status); });
    window.show();
    return QApplication::exec();
}
