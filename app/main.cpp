#include "editors/program.h"
#include "view/look.h"
#include "view/main_window.h"
#include "view/message_box_reporter.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kavrell::applyClassicLook(application);
    kavrell::MessageBoxReporter reporter;
    kavrell::Program program(reporter);
    kavrell::MainWindow window(program.window, program.dispatcher);
    reporter.setParent(&window);
    program.dispatcher.onEnd([](int status) { QApplication::exit(status); });
    window.show();
    return QApplication::exec();
}
