// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "editors/program.h"
#include "qtview/look.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"

#include <QApplication>
#include <QCommandLineParser>

#include <string_view>

namespace {

// The name and desktop entry reach the window system (the window's class, the desktop's match
// of the window to its launcher) and the --version line.
void nameTheApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("kavrell-editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVRELL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kavrelleditor.editor"));
}

kavrell::ProgramSettings readCommandLine() {
    QCommandLineParser commandLine;
    kavrell::describeCommandLine(commandLine);
    commandLine.process(kavrell::withListFolderValue(QCoreApplication::arguments()));
    return kavrell::settingsFrom(commandLine);
}

// --help and --version answer without a window, so also where there is no display.
bool onlyAsksForText(int argc, char* argv[]) {
    for (int at = 1; at < argc; ++at)
        for (std::string_view asking : {"-h", "--help", "--help-all", "-v", "--version"})
            if (argv[at] == asking)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (onlyAsksForText(argc, argv)) {
        QCoreApplication application(argc, argv);
        nameTheApplication();
        (void)readCommandLine(); // prints the text and ends the program
    }
    QApplication application(argc, argv);
    nameTheApplication();
    const kavrell::ProgramSettings settings = readCommandLine();

    kavrell::applyClassicLook(application);
    kavrell::WindowReporter reporter;
    kavrell::Program program(reporter, settings);
    kavrell::MainWindow window(program.window, program.dispatcher);
    reporter.setWindow(&window);
    program.dispatcher.onEnd([](int status) { QApplication::exit(status); });
    window.show();
    return QApplication::exec();
}
