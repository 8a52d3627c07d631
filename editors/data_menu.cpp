// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_menu.h"

#include "fast_editor.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "formats/table_lists.h"
#include "full_editor.h"
#include "gamedata/check.h"
#include "gamedata/csv_shape.h"
#include "gamedata/diff.h"
#include "gamedata/import_steps.h"
#include "gamedata/mod_steps.h"
#include "gamedata/named_file.h"
#include "gamedata/purchase_lists.h"
#include "gamedata/unit_table.h"
#include "platform/channels.h"
#include "platform/convert.h"
#include "platform/failure.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "status_line.h"
#include "unit_editor.h"
#include "window/controls.h"
#include "window/dispatcher.h"
#include "window/reporter.h"
#include "window/window_model.h"

#include <algorithm>

namespace kavrell {

using namespace controls;

namespace {

constexpr std::string_view kCsvFile = "the CSV";

const std::vector<FileType>& modTypes() {
    static const std::vector<FileType> types = {{"Mod (*.json)", "*.json"}, {"All files (*)", "*"}};
    return types;
}

const std::vector<FileType>& csvTypes() {
    static const std::vector<FileType> types = {{"CSV (*.csv)", "*.csv"}, {"All files (*)", "*"}};
    return types;
}

// One save-dialog file type per export shape, each with the pattern *.csv; the index the user
// picks later selects the shape in exportCsv.
std::vector<FileType> typesOf(const std::vector<data::CsvShape>& shapes) {
    std::vector<FileType> types;
    for (const data::CsvShape& shape : shapes)
        types.push_back({shape.name, "*.csv"});
    return types;
}

std::string fileName(const std::filesystem::path& path) {
    return pathText(path.filename());
}

// Only exactly one takes the singular: countText(1, "unit", "units") gives "1 unit", countText(0,
// ...) gives "0 units".
std::string countText(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Every line ends in a line feed, the last one too; an empty list gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A CSV chosen in the open dialog, read whole; the bytes live as long as the result.
struct ChosenCsv {
    std::string name; // the file's name, as the problems and the status line name it
    // Holds the bytes that CsvInput reads from, so the ChosenCsv must outlive the CsvInput built
    // on it.
    std::shared_ptr<const FileContents> contents;
};

ChosenCsv readChosenCsv(const std::filesystem::path& path) {
    std::string error;
    std::shared_ptr<const FileContents> contents = FileContents::open(path, &error);
    // A read that fails becomes a Failure naming the path and the reason FileContents::open gave.
    if (!contents)
        throw Failure("Cannot read the CSV \"" + pathText(path) + "\": " + error + ".");
    return {fileName(path), std::move(contents)};
}

// The CSV the user chooses to import, or nothing (and the status line says so) when the dialog
// was cancelled.
std::optional<ChosenCsv> chooseCsv(Dialogs& dialogs, StatusLine& status, const std::string& title) {
    const std::optional<std::filesystem::path> path = dialogs.askFileToOpen(title, csvTypes());
    if (!path) {
        status.say(title + " cancelled: nothing was written");
        return std::nullopt;
    }
    return readChosenCsv(*path);
}

// The text of an import's report: how the CSV was read, when not as plain UTF-8 with commas,
// then the body.
std::string withDialect(const data::CsvInput& csv, const std::string& body) {
    const std::string dialect = csv.dialect();
    // An empty dialect stands for plain UTF-8 with commas, and the body stands alone; otherwise
    // the dialect comes first, a blank line before the body.
    return dialect.empty() ? body : dialect + "\n\n" + body;
}

} // namespace

DataMenu::DataMenu(WindowModel& window, ChannelTable& channels, Reporter& reporter,
                   Dialogs& dialogs, StatusLine& status, UnitEditor& units, FastEditor& fast,
                   FullEditor& full, bool keepOriginals)
    : window_(window), channels_(channels), reporter_(reporter), dialogs_(dialogs), status_(status),
      units_(units), fast_(fast), full_(full), keepOriginals_(keepOriginals) {}

// Each lambda captures this, so the DataMenu must outlive the dispatcher's bindings.
void DataMenu::bindTo(Dispatcher& dispatcher) {
    dispatcher.bindMenuItem(MenuCommand::ExportUnits, [this] { exportUnits(); });
    dispatcher.bindMenuItem(MenuCommand::ExportLists, [this] { exportLists(); });
    dispatcher.bindMenuItem(MenuCommand::ImportUnits, [this] { importUnits(); });
    dispatcher.bindMenuItem(MenuCommand::ImportLists, [this] { importLists(); });
    dispatcher.bindMenuItem(MenuCommand::CheckGameFiles, [this] { checkGameFiles(); });
    dispatcher.bindMenuItem(MenuCommand::CompareWithOriginals, [this] { compareWithOriginals(); });
    dispatcher.bindMenuItem(MenuCommand::MakeMod, [this] { makeModOfChanges(); });
    dispatcher.bindMenuItem(MenuCommand::ApplyMod, [this] { applyMod(); });
}

// Warnings met while reading files go to the reporter as notices; the readers below reach this
// through lambdas that capture this.
void DataMenu::warn(const std::string& message) {
    reporter_.notice(message);
}

// ---- Export

namespace {

// Asks where to write `csvFor(style)` and writes it there whole.
void exportCsv(Dialogs& dialogs, StatusLine& status, const std::string& title,
               const std::string& suggestedName, const std::string& what,
               const std::function<std::string(const data::CsvStyle&)>& csvFor) {
    const std::vector<data::CsvShape> shapes = data::exportShapes();
    const std::optional<SaveChoice> choice =
        dialogs.askFileToSave(title, suggestedName, typesOf(shapes));
    if (!choice) {
        status.say(title + " cancelled: nothing was written");
        return;
    }
    // The chosen file type indexes the shapes; clamp holds an index outside the range at the
    // nearest end, so with three shapes -1 picks shape 0 and 7 picks shape 2.
    const auto shape = static_cast<std::size_t>(
        std::clamp(choice->fileType, 0, static_cast<int>(shapes.size()) - 1));
    // The CSV is built only after the dialog, in the style of the chosen shape, and written whole;
    // a failed write throws with the path and the reason.
    const std::string csv = csvFor(shapes[shape].style);
    std::string error;
    if (!writeWholeFile(choice->path,
                        ByteSpan(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()),
                        &error))
        throw Failure("Cannot write the CSV \"" + pathText(choice->path) + "\": " + error + ".");
    status.say("Exported " + what + " to " + fileName(choice->path));
}

} // namespace

void DataMenu::exportUnits() {
    const auto warn = [this](const std::string& message) { this->warn(message); };
    const data::NamedFile file =
        data::readNamedFile(window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    // The record count from the file, not its size, gives the number the status line reports.
    const data::UnitRecords units = data::readUnitRecords(file.bytes, file.describe());
    exportCsv(dialogs_, status_, "Export Units to CSV", "units.csv",
              countText(static_cast<std::size_t>(units.count), "unit", "units"),
              [&units](const data::CsvStyle& style) { return data::unitsAsCsv(units, style); });
}

void DataMenu::exportLists() {
    const auto warn = [this](const std::string& message) { this->warn(message); };
    const data::NamedFile game =
        data::readNamedFile(window_.text(KAVREXE), kGameFile, kDefaultGamePath, warn);
    const data::NamedFile equipment =
        data::readNamedFile(window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    // The names let the list CSV name its units; they borrow equipment.bytes, which lives to the
    // end of this function.
    const data::UnitNames names = data::unitNames(equipment.bytes, equipment.describe());
    const TableLists table = readTableLists(game.bytes);
    exportCsv(dialogs_, status_, "Export Purchase Lists to CSV", "lists.csv",
              countText(table.lists.size(), "purchase list", "purchase lists"),
              [&](const data::CsvStyle& style) { return data::listsAsCsv(table, &names, style); });
}

// ---- Import

void DataMenu::importUnits() {
    const std::string title = "Import Units from CSV";
    const std::optional<ChosenCsv> source = chooseCsv(dialogs_, status_, title);
    if (!source)
        return;
    // The CSV reads from source's bytes; source lives to the end of this function, past every use
    // of csv.
    data::CsvInput csv(source->contents->bytes(), source->name, std::nullopt);
    const auto warn = [this](const std::string& message) { this->warn(message); };
    // Under the writer's lock from here to the write: what the preview shows is what is written.
    data::CsvImport import = data::CsvImport::ofUnits(data::readImportTarget(
        true, window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn));
    // Only a written import refreshes the window: the target's bytes as read stand for the file
    // before, import.changed() for the file after.
    if (confirmAndWrite(title, source->name, csv, import, "the equipment file"))
        showImportedUnits(import.target().onDisk, import.target().bytes, import.changed());
}

void DataMenu::importLists() {
    const std::string title = "Import Purchase Lists from CSV";
    const std::optional<ChosenCsv> source = chooseCsv(dialogs_, status_, title);
    if (!source)
        return;
    data::CsvInput csv(source->contents->bytes(), source->name, std::nullopt);
    const auto warn = [this](const std::string& message) { this->warn(message); };
    const data::NamedFile equipment =
        data::readNamedFile(window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    // The names are made before the game file is read and handed to the import by pointer, so they
    // must outlive the import.
    const data::UnitNames names = data::unitNames(equipment.bytes, equipment.describe());
    data::NamedFile target =
        data::readImportTarget(true, window_.text(KAVREXE), kGameFile, kDefaultGamePath, warn);
    // Given the file's size, whyTableIsCut may give a reason, which stops the import before any
    // row of the CSV is read.
    if (const std::optional<std::string> cut = whyTableIsCut(std::ssize(target.bytes)))
        throw Failure(target.describe() + " " + *cut + "; nothing was imported.");
    // target is moved into the import; from here on it is reached through import.target().
    data::CsvImport import = data::CsvImport::ofLists(std::move(target), &names);
    if (confirmAndWrite(title, source->name, csv, import, "the game executable")) {
        showImportedLists();
        // When the full editor does not take the imported table, its list files keep the edits it
        // had, and the note tells the user how to take the imported lists.
        if (!full_.followImportedTable())
            status_.note("the list files keep changes that Save Changes has not written; Read "
                         "Files takes the imported lists");
    }
}

// Shows what an import would change, or every problem of the CSV, and writes it on "Import", as
// kavrell-data writes; true when it was written. The import's file is read under the writer's
// lock.
bool DataMenu::confirmAndWrite(const std::string& title, const std::string& sourceName,
                               data::CsvInput& csv, data::CsvImport& import,
                               std::string_view holder) {
    // A Failure from run carries the text of the problems, shown whole in the report with the
    // dialect; returning false means nothing was written.
    try {
        import.run(csv);
    } catch (const Failure& problems) {
        dialogs_.showReport(title + ": nothing can be imported", withDialect(csv, problems.what()));
        status_.say("Nothing was imported: " + sourceName + " has problems");
        return false;
    }
    const data::NamedFile& target = import.target();
    const data::Differences found = import.changes();
    // No difference lines means the file already holds what the CSV says: reported, and false
    // without writing.
    if (found.lines.empty()) {
        dialogs_.showReport(title, withDialect(csv, "No change: " + target.describe() +
                                                        " already holds what \"" + sourceName +
                                                        "\" says."));
        status_.say("No change: " + sourceName + " holds what " + std::string(holder) + " holds");
        return false;
    }
    const std::string changes = countText(found.lines.size(), "change", "changes");
    // The user sees every change line and the count and must press "Import"; any other answer
    // writes nothing.
    if (!dialogs_.confirmReport(title + ": " + changes,
                                withDialect(csv, joinedLines(found.lines) + "\n" + changes +
                                                     " in " + target.describe() + "."),
                                "Import")) {
        status_.say(title + " cancelled: nothing was written");
        return false;
    }
    // write gets keepOriginals_ and returns the number of bytes written, which the status line
    // reports with the file's name.
    const std::size_t written = import.write(keepOriginals_);
    status_.say("Imported " + sourceName + ": " + changes + ", " +
                countText(written, "byte", "bytes") + " written in " +
                fileName(systemPath(target.onDisk)));
    return true;
}

// The boxes may hold edits not yet saved: they are filled anew only when the import changed the
// unit they show, so that Save cannot write the old values back over the import.
void DataMenu::showImportedUnits(const std::string& onDisk, std::span<const std::uint8_t> before,
                                 std::span<const std::uint8_t> after) {
    // Acts only when the unit editor has a file open and that file's channel is the file the
    // import wrote; an import into another file leaves the boxes alone.
    if (!units_.fileOpen() || channels_.pathOnDisk(kEquipmentChannel) != onDisk)
        return;
    BytesView oldFile(before);
    BytesView newFile(after);
    // Text in the unit number box that is no integer gives no unit, so the boxes are not refilled.
    const std::optional<int> unit = [this]() -> std::optional<int> {
        try {
            return toInteger(window_.text(COUNTER1), "Unit Number");
        } catch (const Failure&) {
            return std::nullopt;
        }
    }();
    // Refilled only when the shown unit's record or name differs between the two files; with an
    // import that changed only unit 12, the boxes are read again only while they show unit 12. A
    // negative unit is skipped.
    if (unit && *unit >= 0 &&
        (readRecord(oldFile, *unit) != readRecord(newFile, *unit) ||
         readUnitName(oldFile, *unit) != readUnitName(newFile, *unit))) {
        units_.read();
        status_.note("the boxes show unit " + std::to_string(*unit) + " as imported");
    }
    // A visible equipment list is listed again, and the game's unit list is redrawn through
    // showImportedLists, since both show unit data.
    if (window_.visible(LISTU))
        units_.listEquipmentUnits();
    showImportedLists();
}

void DataMenu::showImportedLists() {
    // The game's unit list is redrawn only when it is visible, the game executable is open (the
    // caption reads "Close EXE") and an equipment file is open.
    if (window_.visible(GMULIST) && window_.text(Openkavr) == kCloseExeCaption && units_.fileOpen())
        fast_.listUnitsInGame();
}

// ---- Check and compare

void DataMenu::checkGameFiles() {
    const auto warn = [this](const std::string& message) { this->warn(message); };
    std::optional<data::NamedFile> equipment = data::readNamedFileToCheck(
        window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    std::optional<data::NamedFile> game =
        data::readNamedFileToCheck(window_.text(KAVREXE), kGameFile, kDefaultGamePath, warn);
    std::vector<data::Finding> findings = data::checkGameData(equipment, game);
    // stable_partition moves the problems ahead of the notes, each group keeping its own order.
    std::stable_partition(findings.begin(), findings.end(),
                          [](const data::Finding& finding) { return finding.problem; });
    std::size_t problems = 0;
    for (const data::Finding& finding : findings)
        problems += finding.problem ? 1 : 0;
    // A file that may be half written is a problem, whatever its bytes look like.
    for (const std::optional<data::NamedFile>* file : {&equipment, &game})
        if ((*file)->mayBeHalfWritten)
            ++problems;
    // E.g. three problems make "3 problems found", none "No problem found".
    const std::string title =
        problems == 0 ? "No problem found" : countText(problems, "problem", "problems") + " found";
    const std::string text = data::findingsAsText(findings);
    // With no finding at all, the report says so rather than standing empty.
    dialogs_.showReport(title, text.empty() ? "The game files hold nothing to note.\n" : text);
    status_.say("Check Game Files: " + title);
}

void DataMenu::compareWithOriginals() {
    const auto warn = [this](const std::string& message) { this->warn(message); };
    const data::NamedFile equipment =
        data::readNamedFile(window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    const data::NamedFile game =
        data::readNamedFile(window_.text(KAVREXE), kGameFile, kDefaultGamePath, warn);
    std::vector<std::string> lines;
    std::size_t differences = 0;
    std::size_t missing = 0;
    // Reads a file's original, or says that there is none yet.
    const auto originalOf = [&](const data::NamedFile& file) -> std::optional<data::NamedFile> {
        const std::filesystem::path copy = originalCopyOf(systemPath(file.onDisk));
        std::string error;
        std::shared_ptr<const FileContents> contents = FileContents::open(copy, &error);
        if (!contents) {
            ++missing;
            std::error_code absent;
            // exists with an error_code does not throw: a copy that exists but cannot be read is
            // told apart from one not yet kept.
            lines.push_back(std::filesystem::exists(copy, absent)
                                ? "Cannot read the original of " + file.describe() + ": " + error +
                                      "."
                                : "There is no original of " + file.describe() + " yet: \"" +
                                      fileName(copy) + "\" is kept before the first change to it.");
            return std::nullopt;
        }
        data::NamedFile original;
        original.what = "the original of " + file.what;
        original.typed = file.typed + ".orig";
        original.onDisk = pathText(copy);
        original.bytes = contents->bytes();
        // keep holds the contents, so the span in bytes stays valid for as long as this NamedFile
        // lives.
        original.keep = std::move(contents);
        return original;
    };
    // An empty difference list still adds a line, so each file compared shows up in the report;
    // every difference line is counted and added as it stands.
    const auto tell = [&](const data::NamedFile& file, const data::NamedFile& original,
                          const data::Differences& found) {
        if (found.lines.empty())
            lines.push_back("No difference: " + file.describe() + " holds what its original \"" +
                            fileName(systemPath(original.onDisk)) + "\" holds.");
        differences += found.lines.size();
        lines.insert(lines.end(), found.lines.begin(), found.lines.end());
    };
    std::optional<data::UnitNames> oldNames;
    // The game diff names old units from the equipment original when there is one, and from the
    // current equipment file otherwise.
    const data::UnitNames newNames = data::unitNames(equipment.bytes, equipment.describe());
    if (const std::optional<data::NamedFile> original = originalOf(equipment)) {
        oldNames = data::unitNames(original->bytes, original->describe());
        tell(equipment, *original,
             data::diffEquipment(original->bytes, equipment.bytes, original->describe(),
                                 equipment.describe(), false));
    }
    if (const std::optional<data::NamedFile> original = originalOf(game))
        tell(game, *original,
             data::diffGame(original->bytes, game.bytes, oldNames ? &*oldNames : &newNames,
                            &newNames));
    // missing is 2 only when neither file has an original; with one missing and no differences the
    // title is "No difference", and a line names the missing original.
    const std::string title = differences == 0
                                  ? (missing == 2 ? "No original yet" : "No difference")
                                  : countText(differences, "difference", "differences");
    dialogs_.showReport("Compare with Originals: " + title, joinedLines(lines));
    status_.say("Compare with Originals: " + title);
}

// ---- Mods

void DataMenu::makeModOfChanges() {
    const std::string kSuggestedMod = "mod";
    const std::string title = "Make Mod of My Changes";
    const auto warn = [this](const std::string& message) { this->warn(message); };
    const data::NamedFile equipment =
        data::readNamedFile(window_.text(filepath), kEquipmentFile, kDefaultEquipmentPath, warn);
    const data::NamedFile game =
        data::readNamedFile(window_.text(KAVREXE), kGameFile, kDefaultGamePath, warn);
    // No mod comes back when neither file has an original; the name given here stands until the
    // save dialog names the file.
    std::optional<data::Mod> mod =
        data::makeModOfOriginals(kSuggestedMod, "", &equipment, &game, warn);
    if (!mod) {
        dialogs_.showReport(title, "Neither " + equipment.describe() + " nor " + game.describe() +
                                       " has an original beside it yet (\"<file>.orig\", kept "
                                       "before the first change), so there is nothing to make a "
                                       "mod of.");
        status_.say(title + ": no original yet, nothing was written");
        return;
    }
    // The written line count decides whether there is anything to save, before the user is asked
    // for a file.
    const std::size_t changes = data::writtenLineCount(*mod);
    if (changes == 0) {
        dialogs_.showReport(title, "No change: the game files hold what their originals hold.");
        status_.say(title + ": no change, nothing was written");
        return;
    }
    const std::optional<SaveChoice> choice =
        dialogs_.askFileToSave(title, kSuggestedMod + ".json", modTypes());
    if (!choice) {
        status_.say(title + " cancelled: nothing was written");
        return;
    }
    // The mod is named after its file; its description is left for the modder to write.
    const std::string stem = pathText(choice->path.stem());
    // A file chosen as "my changes.json" names the mod "my changes"; a path with no stem keeps
    // "mod".
    mod->name = stem.empty() ? kSuggestedMod : stem;
    data::replaceFile(pathText(choice->path), "the mod file", data::modText(*mod));
    status_.say("Made mod \"" + mod->name + "\" of " + countText(changes, "change", "changes") +
                " in " + fileName(choice->path));
}

// Loads a mod, refuses one already applied, shows what applying it would change, and on "Apply"
// writes the files together with a record of applied mods.
void DataMenu::applyMod() {
    const std::string title = "Apply Mod";
    const std::optional<std::filesystem::path> path = dialogs_.askFileToOpen(title, modTypes());
    if (!path) {
        status_.say(title + " cancelled: nothing was written");
        return;
    }
    const data::LoadedMod loaded = data::loadMod(pathText(*path));
    const std::string described = "mod \"" + loaded.mod.name + "\" (\"" + fileName(*path) + "\")";
    const auto warn = [this](const std::string& message) { this->warn(message); };
    // Under the writer's lock from here to the write: what the preview shows is what is written.
    const data::InstalledFiles files = data::readInstalledFiles(
        {window_.text(filepath), window_.text(KAVREXE), {}}, loaded.mod.equipment.has_value(),
        loaded.mod.game.has_value(), true, warn);
    // The record of applied mods lies beside the game executable, as kavrell-data keeps it.
    const std::string typedGame = window_.text(KAVREXE);
    // The record lies beside the game file when one was read, else beside the typed path, else
    // beside the default game path when the box is empty.
    const std::string recordPath = data::recordBeside(
        files.game ? files.game->onDisk
                   : (typedGame.empty() ? std::string(kDefaultGamePath) : typedGame));
    const data::InstallationPaths installation{window_.text(filepath), typedGame, recordPath};
    const data::ModRecord record = data::readRecordAt(installation, true);
    // A mod the record already lists is reported with when it was applied, and nothing is written.
    if (const data::AppliedMod* applied = data::findApplied(record, loaded)) {
        dialogs_.showReport(title, "The " + described + " is applied already, " +
                                       applied->appliedAt + "; applying it again changes nothing.");
        status_.say(title + ": applied already, nothing was written");
        return;
    }
    // The one mod is applied to the bytes of the files as read; conflicts and problems together
    // make up the list that refuses the whole apply.
    const data::ModApply applied = data::applyMods(
        {{&loaded.mod, described}}, data::bytesOf(files.equipment), data::bytesOf(files.game), {});
    std::vector<std::string> refused = applied.conflicts;
    refused.insert(refused.end(), applied.problems.begin(), applied.problems.end());
    if (!refused.empty()) {
        // The count is called conflicts whenever any conflict exists, problems included: 1
        // conflict and 2 problems read "3 conflicts".
        const std::string found =
            countText(refused.size(), applied.conflicts.empty() ? "problem" : "conflict",
                      applied.conflicts.empty() ? "problems" : "conflicts");
        dialogs_.showReport(title + ": nothing can be applied",
                            joinedLines(refused) + "\n" + found + "; nothing was written.");
        status_.say("Nothing was applied: " + fileName(*path) + " has " + found);
        return;
    }
    // No written mod, or one that writes nothing, means the files already hold all of it.
    if (applied.written.empty() || data::writesNothing(applied.written.front())) {
        dialogs_.showReport(title,
                            "No change: the game files hold all of the " + described + " already.");
        status_.say("No change: the game files hold " + fileName(*path) + " already");
        return;
    }
    const data::Mod& written = applied.written.front();
    std::vector<std::string> lines = data::writtenLines(written);
    // The change count is taken before the notes are added, so notes appear in the report without
    // counting as changes.
    const std::string changes = countText(lines.size(), "change", "changes");
    for (const std::string& note : applied.notes)
        lines.push_back("note: " + note);
    if (!dialogs_.confirmReport(title + ": " + changes,
                                joinedLines(lines) + "\n" + changes + " by the " + described + ".",
                                "Apply")) {
        status_.say(title + " cancelled: nothing was written");
        return;
    }
    // The new record adds this mod with its checksum and the current time; writeAppliedMods gets
    // both the old and the new record with the files.
    data::ModRecord after =
        data::recordAfter(record, applied.written, {loaded.checksum}, data::nowText());
    data::writeAppliedMods(files, applied, installation, record, std::move(after), keepOriginals_);
    status_.say("Applied " + fileName(*path) + ": " + changes + ", recorded in " +
                std::string(data::kRecordFileName));
    // When the equipment file was changed, the boxes compare its bytes as read with the applied
    // ones; otherwise only the game's unit list is redrawn.
    if (files.equipment && applied.equipment)
        showImportedUnits(files.equipment->onDisk, files.equipment->bytes, *applied.equipment);
    else
        showImportedLists();
}

} // namespace kavrell
