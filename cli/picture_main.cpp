// SPDX-License-Identifier: GPL-3.0-or-later
// kavrell-data-picture: the picture of the purchase-list table as PNG, the SVG that
// `kavrell-data picture` writes rendered by Qt. `kavrell-data picture -o FILE.png` runs it, so
// that no other command loads Qt: starting Qt's libraries alone takes longer than any of them.

#include "formats/table_lists.h"
#include "gamedata/named_file.h"
#include "gamedata/picture.h"
#include "platform/failure.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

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
    // Qt's notes about the session (no runtime folder, fonts) are no concern of the player's;
    // this program reports its own failures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << text.toStdString() << "\n";
    });
    int qtArgc = 1;
    const QGuiApplication application(qtArgc, argv);
    try {
        using namespace kavrell;
        const data::NamedFile file = data::readNamedFile(game, kGameFile, kDefaultGamePath);
        const std::string svg =
            data::tablePictureSvg(readTableLists(file.bytes), "Purchase lists of " + file.typed);
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        QImage image(data::kPictureWidth, data::kPictureHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        if (!image.save(QString::fromStdString(output), "PNG"))
            throw Failure("Cannot write the picture \"" + output + "\".");
    } catch (const kavrell::Failure& error) {
        std::cerr << "kavrell-data: " << error.what() << "\n";
        return 2;
    }
    std::cerr << "Picture written to " << output << "\n";
    return 0;
}
