// SPDX-License-Identifier: GPL-3.0-or-later
// The writer that the kill tests run as a child process and kill: it arms a write fault that
// ends the process after the given number of bytes, then makes one write:
//   kavrell_write_child BYTES apply FILE WANTED        the file changed to the bytes of WANTED
//   kavrell_write_child BYTES apply-together FILE WANTED FILE2 WANTED2
//                                                      both files changed as one write
//   kavrell_write_child BYTES save-changes GAME FOLDER the editor's Save Changes, lists in FOLDER
//   kavrell_write_child BYTES import-units CSV FILE    the import of units that kavrell-data and
//                                                      the window run
//   kavrell_write_child BYTES merge-into-ours EQP EXE  kavrell-data's merge of both files into
//                                                      OURS (EQP and EXE), BASE and THEIRS
//                                                      beside each as NAME.base, NAME.theirs
//   kavrell_write_child BYTES mod-apply MOD EQP EXE    kavrell-data's mod apply of MOD to EQP and
//                                                      EXE, recorded beside EXE
//   kavrell_write_child BYTES mod-remove NAME EQP EXE  kavrell-data's mod remove of the mod NAME
// When the write ends before the fault strikes, it prints "wrote N" (the bytes it wrote) and
// the exit status of the write.

#include "editors/program.h"
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/write_faults.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"

#ifdef KAVRELL_CHILD_IMPORTS
#include "formats/purchase_table.h"
#include "gamedata/import_steps.h"
#include "gamedata/merge_steps.h"
#include "gamedata/mod_steps.h"
#endif

#include <iostream>
#include <string>
#include <vector>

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

int applyTogether(const std::string& file, const std::string& wanted, const std::string& file2,
                  const std::string& wanted2) {
    const std::string what = "the file \"" + file + "\"";
    const std::string what2 = "the file \"" + file2 + "\"";
    const WriterLock lock = lockForWriting(file, what, report);
    const WriterLock lock2 = lockForWriting(file2, what2, report);
    const Bytes asRead = test::readFile(file);
    const Bytes asRead2 = test::readFile(file2);
    const Bytes wantedBytes = test::readFile(wanted);
    const Bytes wantedBytes2 = test::readFile(wanted2);
    (void)applyChangedBytesTogether({lock, what, asRead, wantedBytes},
                                    {lock2, what2, asRead2, wantedBytes2});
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

#ifdef KAVRELL_CHILD_IMPORTS
int importUnits(const std::string& csvPath, const std::string& equipment) {
    const data::NamedFile source = data::readNamedFile(csvPath, "the CSV", "");
    data::CsvInput csv(source.bytes, csvPath, std::nullopt);
    data::CsvImport import = data::CsvImport::ofUnits(
        data::readImportTarget(true, equipment, kEquipmentFile, kDefaultEquipmentPath));
    import.run(csv);
    (void)import.write(false);
    return 0;
}

// Both files merged into OURS as one write; a conflict left is refused, as the command does.
int mergeIntoOurs(const std::string& equipment, const std::string& game) {
    const data::GameMerge merge(
        data::FileTriple{equipment + ".base", equipment, equipment + ".theirs"},
        data::FileTriple{game + ".base", game, game + ".theirs"}, {std::nullopt, std::nullopt}, {},
        false);
    if (!merge.conflicts().empty())
        return 1;
    merge.refuseProblems();
    merge.write(false, report);
    return 0;
}

// A mod applied to both files and recorded, as kavrell-data's mod apply does; a conflict or a
// problem is refused.
int modApply(const std::string& mod, const std::string& equipment, const std::string& game) {
    const data::InstallationPaths paths{equipment, game, data::recordBeside(game)};
    const std::vector<data::LoadedMod> loaded{data::loadMod(mod)};
    const data::ModRecord record = data::readRecordAt(paths, true);
    const data::ModPlan plan = data::planModApply(loaded, record);
    if (plan.order.empty())
        return 0;
    const data::InstalledFiles files =
        data::readInstalledFiles(paths, plan.equipment, plan.game, true);
    data::ModApply applied =
        data::applyMods(plan.order, data::bytesOf(files.equipment), data::bytesOf(files.game), {});
    if (!applied.conflicts.empty() || !applied.problems.empty())
        return 1;
    data::ModRecord after =
        data::recordAfter(record, std::move(applied.written), plan.checksums(), data::nowText());
    (void)data::writeAppliedMods(files, applied, paths, record, std::move(after), false);
    return 0;
}

// The mod `name` taken out, as kavrell-data's mod remove does without --force.
int modRemove(const std::string& name, const std::string& equipment, const std::string& game) {
    const data::InstallationPaths paths{equipment, game, data::recordBeside(game)};
    const data::ModRecord record = data::readRecordAt(paths, true);
    const std::size_t at = data::appliedModNamed(record, name, paths);
    const data::Mod& written = record.mods[at].written;
    const data::InstalledFiles files = data::readInstalledFiles(
        paths, written.equipment.has_value(), written.game.has_value(), true);
    const data::ModRemoval removal =
        data::removeMod(written, data::bytesOf(files.equipment), data::bytesOf(files.game));
    if (!removal.changedSince.empty() || !removal.problems.empty())
        return 1;
    (void)data::writeModRemoval(paths, record, at, files, removal, false);
    return 0;
}
#endif

int run(const std::string& mode, const std::vector<std::string>& files) {
    const std::string& first = files[0];
    const std::string& second = files[1];
    if (mode == "apply-together" && files.size() == 4)
        return applyTogether(first, second, files[2], files[3]);
#ifdef KAVRELL_CHILD_IMPORTS
    if (mode == "mod-apply" && files.size() == 3)
        return modApply(first, second, files[2]);
    if (mode == "mod-remove" && files.size() == 3)
        return modRemove(first, second, files[2]);
#endif
    if (files.size() != 2) {
        report("kavrell_write_child: mode " + mode + " takes two paths");
        return 2;
    }
    if (mode == "apply")
        return apply(first, second);
    if (mode == "save-changes")
        return saveChanges(first, second);
#ifdef KAVRELL_CHILD_IMPORTS
    if (mode == "import-units")
        return importUnits(first, second);
    if (mode == "merge-into-ours")
        return mergeIntoOurs(first, second);
#endif
    report("kavrell_write_child: no mode " + mode);
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 5 || argc > 7) {
        report("usage: kavrell_write_child BYTES MODE FIRST SECOND [THIRD [FOURTH]]");
        return 2;
    }
    armWriteFault(std::stoll(argv[1]), WriteFault::Kill);
    const long long budget = bytesLeftBeforeWriteFault();
    int status = 2;
    try {
        status = run(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } catch (const Failure& failure) {
        report(failure.what());
    }
    std::cout << "wrote " << budget - bytesLeftBeforeWriteFault() << "\n" << std::flush;
    return status;
}
