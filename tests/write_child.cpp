// SPDX-License-Identifier: GPL-3.0-or-later
// The writer that the kill tests run as a child process and kill: it arms a write fault that
// ends the process after the given number of bytes, then makes one write:
//   kavrell_write_child BYTES apply FILE WANTED        the file changed to the bytes of WANTED
//   kavrell_write_child BYTES save-changes GAME FOLDER the editor's Save Changes, lists in FOLDER
//   kavrell_write_child BYTES import-units CSV FILE    kavrell-data's import-units
// When the write ends before the fault strikes, it prints "wrote N" (the bytes it wrote) and
// the exit status of the write.

#include "editors/program.h"
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/write_faults.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#ifdef KAVRELL_CHILD_IMPORTS
#include "cli/commands.h"
#endif

#include <iostream>
#include <string>

namespace {

using namespace kavrell;

void report(const std::string& message) {
    std::cerr << message << "\n";
}

int apply(const std::string& file, const std::string& wanted) {
    const std::string what = "the file \"" + file + "\"";
    const WriterLock lock = lockForWriting(file, what, report);
    const Bytes asRead = test::readFile(file);
    (void)applyChangedBytes(lock, what, asRead, test::readFile(wanted));
    return 0;
}

int saveChanges(const std::string& game, const std::string& folder) {
    test::RecordingReporter reporter;
    reporter.answer = true; // the tests put the old table back first: "Save anyway"
    Program program(reporter, {folder, false});
    program.window.setText(controls::KAVREXE, game);
    program.full.saveChanges();
    for (const std::string& notice : reporter.notices)
        report(notice);
    return reporter.notices.empty() ? 0 : 2;
}

int run(const std::string& mode, const std::string& first, const std::string& second) {
    if (mode == "apply")
        return apply(first, second);
    if (mode == "save-changes")
        return saveChanges(first, second);
#ifdef KAVRELL_CHILD_IMPORTS
    if (mode == "import-units")
        return data::importUnitsCommand(
            {.csv = first, .equipment = second, .keepOriginals = false});
#endif
    report("kavrell_write_child: no mode " + mode);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        report("usage: kavrell_write_child BYTES MODE FIRST SECOND");
        return 2;
    }
    armWriteFault(std::stoll(argv[1]), WriteFault::Kill);
    const long long budget = bytesLeftBeforeWriteFault();
    int status = 2;
    try {
        status = run(argv[2], argv[3], argv[4]);
    } catch (const Failure& failure) {
        report(failure.what());
    }
    std::cout << "wrote " << budget - bytesLeftBeforeWriteFault() << "\n" << std::flush;
    return status;
}
