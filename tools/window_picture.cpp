// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the editor's window as it is at start into a PNG file, for the documentation.
// Usage: kavrell-window-picture <file.png>

#include "editors/program.h"
#include "qtview/look.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>

#include <iostream>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(
        QStringLiteral("Renders the editor's window as it is at start into a PNG file."));
    commandLine.addHelpOption();
    commandLine.addPositionalArgument(QStringLiteral("file.png"),
                                      QStringLiteral("The picture to write"));
    // Handles --help itself and, on a parse error, exits before the window is built.
    commandLine.process(application);
    const QStringList files = commandLine.positionalArguments();
    // showHelp prints the usage and ends the process with exit code 2.
    if (files.size() != 1)
        commandLine.showHelp(2);
    // Applies the look before any window is created, so the picture shows the window as it is
    // styled at start.
    kavrell::applyClassicLook(application);
    kavrell::WindowReporter reporter;
    kavrell::Program program(reporter);
    kavrell::MainWindow window(program.window, program.dispatcher);
    window.show();
    // Lets the shown window lay out and paint before grab renders it.
    QApplication::processEvents();
    // save chooses the image format from the file's suffix; a failed write exits with 1.
    if (!window.grab().save(files.front())) {
        std::cerr << "cannot write " << files.front().toStdString() << "\n";
        return 1;
    }
    return 0;
}
