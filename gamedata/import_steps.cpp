// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_steps.h"

#include "gamedata/list_import.h"
#include "gamedata/unit_import.h"

namespace kavrell::data {

NamedFile readImportTarget(bool toWrite, std::string_view typed, std::string_view what,
                           std::string_view defaultPath, const Warnings& warnings) {
    return toWrite ? readNamedFileToWrite(typed, what, defaultPath, warnings)
                   : readNamedFile(typed, what, defaultPath, warnings);
}

CsvImport::CsvImport(NamedFile target, const UnitNames* names, bool lists)
    : target_(std::move(target)), names_(names), lists_(lists) {}

CsvImport CsvImport::ofUnits(NamedFile equipment) {
    return CsvImport(std::move(equipment), nullptr, false);
}

CsvImport CsvImport::ofLists(NamedFile game, const UnitNames* names) {
    return CsvImport(std::move(game), names, true);
}

void CsvImport::run(CsvInput& csv) {
    // imported_ is assigned only after the import returns, so a Failure thrown while reading the
    // CSV leaves it as it was; without names the lists' unit numbers get no bound.
    imported_ = lists_ ? importLists(csv, target_.bytes,
                                     names_ ? std::optional<int>(names_->count) : std::nullopt)
                       : importUnits(csv, target_.bytes, target_.describe());
}

// With imported_ empty, because the CSV changed no byte or run has not been called, the file's own
// bytes are the result, so changes finds nothing to report.
ByteSpan CsvImport::changed() const {
    return imported_ ? ByteSpan(*imported_) : target_.bytes;
}

Differences CsvImport::changes(std::function<void(const std::string&)> print) const {
    // Both sides of the diff are named alike, with the same unit names or the same file
    // description, since before and after are one file.
    if (lists_)
        return diffGame(target_.bytes, changed(), names_, names_, std::move(print));
    return diffEquipment(target_.bytes, changed(), target_.describe(), target_.describe(), false,
                         std::move(print));
}

std::size_t CsvImport::write(bool keepOriginals) const {
    return writeChangedBytes(target_, changed(), keepOriginals);
}

} // namespace kavrell::data
