#include "app/command_line.h"
#include "editors/program.h"
#include "view/look.h"
#include "view/main_window.h"
#include "view/message_box_reporter.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The name and desktop entry reach the window system (the window's class, the desktop's
    // match of the window to its launcher) and the --version line.
    QApplication::setApplicationName(QStringLiteral("kavrell-editor"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRELL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.kavrelleditor.editor"));

    QCommandLineParser commandLine;
    kavrell::describeCommandLine(commandLine);
    commandLine.process(kavrell::withListFolderValue(QApplication::arguments()));

    kavrell::applyClassicLook(application);
    kavrell::MessageBoxReporter reporter;
    kavrell::Program program(reporter, kavrell::settingsFrom(commandLine));
    kavrell::MainWindow window(program.window, program.dispatcher);
    reporter.setParent(&window);
    program.dispatcher.onEnd([](int status) { QApplication::exit(status); });
    window.show();
    return QApplication::exec();
}
