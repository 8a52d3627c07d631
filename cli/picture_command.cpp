#include "commands.h"
#include "formats/purchase_table.h"
#include "game_file.h"
#include "picture.h"

#include <QGuiApplication>

#include <iostream>

namespace kavrell::data {

// The picture is drawn with Qt's painter on the offscreen platform: no display is needed.
int drawPicture(const std::string& game, const std::optional<std::string>& equipment,
                const std::string& output) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "kavrell-data";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    (void)equipment; // the picture counts units; names would not fit in its cells
    const GameFile file = readGameFile(game, kGameFile, kDefaultGamePath);
    drawTablePicture(readTableLists(file.bytes), "Purchase lists of " + file.typed, output);
    std::cerr << "Picture written to " << output << "\n";
    return 0;
}

} // namespace kavrell::data
