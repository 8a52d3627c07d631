#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace kavrell {

void describeCommandLine(QCommandLineParser& parser) {
    // Only elsewhere than on Windows is a drive letter looked up in a Wine prefix.
    parser.setApplicationDescription(QCoreApplication::translate(
        "kavrell-editor",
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
}

} // namespace kavrell
