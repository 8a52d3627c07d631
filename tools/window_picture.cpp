// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the editor's window as it is at start into a PNG file, for the documentation.
// Usage: kavrell-window-picture <file.png>

#include "editors/program.h"
#include "qtview/look.h"
#include "qtview/main_window.h"
#include "qtview/window_reporter.h"

#include <QApplication>
#include <QPixmap>

#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: kavrell-window-picture <file.png>\n";
        return 2;
    }
    QApplication application(argc, argv);
    kavrell::applyClassicLook(application);
    kavrell::WindowReporter reporter;
    kavrell::Program program(reporter);
    kavrell::MainWindow window(program.window, program.dispatcher);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
