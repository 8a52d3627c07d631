#include "bench_session.h"

#include "tools/demo/demo_drive.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <random>

namespace kavrell::bench {

namespace fs = std::filesystem;

namespace {

fs::path makeFolder(const std::string& stem) {
    fs::path folder =
        fs::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    return folder;
}

const fs::path& dataFolder() {
    static const fs::path folder = [] {
        fs::path made = makeFolder("kavrell-bench");
        std::atexit([] {
            std::error_code error;
            fs::remove_all(dataFolder(), error);
        });
        return made;
    }();
    return folder;
}

Drive makeDrive(const std::string& name, const demo::DriveOptions& options) {
    const fs::path prefix = dataFolder() / name;
    demo::writeDrive(prefix, options);
    return Drive{name, demo::equipmentPath(prefix), demo::executablePath(prefix)};
}

} // namespace

const Drive& demoDrive() {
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

void SilentReporter::fatal(const std::string& message) {
    std::cerr << "benchmark click failed: " << message << "\n";
    std::abort();
}

Session::Session(const Drive& drive, bool withView)
    : folder_(makeFolder((dataFolder() / "session").string())), previous_(fs::current_path()) {
    fs::copy_file(drive.units, folder_ / "units.eqp");
    fs::copy_file(drive.game, folder_ / "game.exe");
    fs::current_path(folder_);
    program.window.setText({"filepath"}, (folder_ / "units.eqp").string());
    program.window.setText({"KAVREXE"}, (folder_ / "game.exe").string());
    if (withView) {
        view_ = std::make_unique<MainWindow>(program.window, program.dispatcher);
        view_->show();
        QApplication::processEvents();
    }
}

Session::~Session() {
    view_.reset();
    program.channels.closeAll();
    std::error_code error;
    fs::current_path(previous_, error);
    fs::remove_all(folder_, error);
}

} // namespace kavrell::bench
