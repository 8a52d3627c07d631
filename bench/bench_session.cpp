// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_session.h"

#include "tools/demo/demo_drive.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

namespace kavrell::bench {

namespace fs = std::filesystem;

namespace {

// The drives of all sessions, written once and removed at the end.
const fs::path& dataFolder() {
    // A function-local static, made on the first call and destroyed with the other statics at
    // exit.
    static const test::TempFolder folder;
    return folder.path();
}

Drive makeDrive(const std::string& name, const demo::DriveOptions& options) {
    // Each drive gets a subfolder named after it, so the demo and maximal drives never share
    // files.
    const fs::path prefix = dataFolder() / name;
    demo::writeDrive(prefix, options);
    return Drive{name, demo::equipmentPath(prefix), demo::executablePath(prefix)};
}

} // namespace

const Drive& demoDrive() {
    // Written only on the first call; later calls return the same paths.
    static const Drive drive = makeDrive("demo", {});
    return drive;
}

const Drive& maximalDrive() {
    static const Drive drive = [] {
        demo::DriveOptions options;
        options.units = 32767;
        options.fillTable = true;
        return makeDrive("maximal", options);
    }();
    return drive;
}

void SilentReporter::failure(const std::string& message) {
    std::cerr << "benchmark click failed: " << message << "\n";
    // Aborts, so no time is ever recorded for a click that failed or stopped to ask.
    std::abort();
}

bool SilentReporter::ask(const std::string& question, const std::string&) {
    std::cerr << "benchmark click asked: " << question << "\n";
    std::abort();
}

Session::Session(const Drive& drive, bool withView) {
    // Each session works on its own copies, so clicks that write never touch the shared drive.
    // copy_file with default options throws if the target exists.
    fs::copy_file(drive.units, folder() / "units.eqp");
    fs::copy_file(drive.game, folder() / "game.exe");
    // The file boxes are filled as a user would type them, before any view is built.
    program.window.setText(controls::filepath, (folder() / "units.eqp").string());
    program.window.setText(controls::KAVREXE, (folder() / "game.exe").string());
    if (withView) {
        view_ = std::make_unique<MainWindow>(program.window, program.dispatcher);
        view_->show();
        // Lets the new window handle its pending events once, before any click.
        QApplication::processEvents();
    }
}

Session::~Session() {
    // The view goes first, because it was built on the program's window model; the channels are
    // then closed before the members are destroyed.
    view_.reset();
    program.channels.closeAll();
}

} // namespace kavrell::bench
