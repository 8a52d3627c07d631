// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data-picture: draws the purchase-list table with Qt's painter. `kavrell-data picture`
// runs it, so that the other commands need not load Qt: starting Qt's libraries alone takes
// longer than any of them.

#include "formats/table_lists.h"
#include "game_file.h"
#include "picture.h"
#include "platform/failure.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>

#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    CLI::App app("Draws the purchase-list table of a game executable as SVG or PNG.",
                 "kavrell-data-picture");
    std::string game;
    std::string output;
    app.add_option("EXE", game, "The game executable");
    app.add_option("-o,--output", output, "FILE.svg or FILE.png")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed
    int qtArgc = 1;
    const QGuiApplication application(qtArgc, argv);
    try {
        using namespace kavrell;
        const data::GameFile file = data::readGameFile(game, kGameFile, kDefaultGamePath);
        data::drawTablePicture(readTableLists(file.bytes), "Purchase lists of " + file.typed,
                               output);
    } catch (const kavrell::Failure& error) {
        std::cerr << "kavrell-data: " << error.what() << "\n";
        return 2;
    }
    std::cerr << "Picture written to " << output << "\n";
    return 0;
}
