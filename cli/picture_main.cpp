// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data-picture: draws the purchase-list table with Qt's painter. `kavrell-data picture`
// runs it, so that the other commands need not load Qt: starting Qt's libraries alone takes
// longer than any of them.

#include "formats/purchase_table.h"
#include "game_file.h"
#include "picture.h"
#include "platform/failure.h"

#include <QGuiApplication>

#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    std::string game;
    std::string output;
    for (int at = 1; at < argc; ++at) {
        const std::string word = argv[at];
        if ((word == "-o" || word == "--output") && at + 1 < argc)
            output = argv[++at];
        else
            game = word;
    }
    if (output.empty()) {
        std::cerr << "usage: kavrell-data picture [EXE] -o FILE.svg|FILE.png\n";
        return 2;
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
