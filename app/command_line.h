#pragma once

class QCommandLineParser;

namespace kavrell {

// Describes the command line of kavrell-editor to `parser`: the description shown by --help,
// and the options. Options are added here and read in main() after the parser processed the
// arguments.
void describeCommandLine(QCommandLineParser& parser);

} // namespace kavrell
