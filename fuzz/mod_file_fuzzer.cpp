// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds kavrell-data's reader of mod files any text. Reading must give a clean Failure or a mod
// that
//   - writes back as a text that reads as the same mod, and writes back the same again;
//   - applies to a small installation with conflicts, problems, or files whose unit count and
//     lists the game can read, without any other exception.
// The same text is read as a record of applied mods too, and its JSON by the quick reader and by
// the full parser alone, which must give the same values, lines and messages; the mod and the
// record read with their usual change lines taken must be what reading all as values gives, or
// fail with the same message. A crash, a hang or any other exception is found by the fuzzer.

#include "formats/table_lists.h"
#include "gamedata/mod_apply.h"
#include "gamedata/mod_file.h"
#include "gamedata/mod_record.h"
#include "gamedata/unit_table.h"
#include "platform/failure.h"
#include "support/game_files.h"
#include "support/json_readings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kavrell;

void check(bool holds) {
    if (!holds)
        std::abort();
}

// Three units, and lists 1 and 2 holding some of them.
const Bytes kEquipment =
    test::equipmentFile(3, {test::unitRecord("Tank", {{field::kSoftAttack, 4}}),
                            test::unitRecord("Rifles"), test::unitRecord("Guns")});
const Bytes kGame = [] {
    std::vector<std::vector<int>> lists(kListCount);
    lists[0] = {0, 1};
    lists[1] = {2};
    return test::gameWithLists(lists);
}();

// What a reading of the text gives: the mod or record written back, with each change's line, or
// the message it fails with.
std::string modReading(std::string_view text, data::ChangeReading reading) {
    try {
        const data::Mod mod = data::readMod(text, "the mod file", reading);
        std::string said = data::modText(mod);
        if (mod.equipment)
            for (const data::FieldChange& change : mod.equipment->changes)
                said += " " + std::to_string(change.line);
        return said;
    } catch (const Failure& failure) {
        return failure.what();
    }
}

std::string recordReading(std::string_view text, data::ChangeReading reading) {
    try {
        const data::ModRecord record = data::readModRecord(text, "the record", reading);
        std::string said = data::recordText(record);
        for (const data::AppliedMod& mod : record.mods)
            if (mod.written.equipment)
                for (const data::FieldChange& change : mod.written.equipment->changes)
                    said += " " + std::to_string(change.line);
        return said;
    } catch (const Failure& failure) {
        return failure.what();
    }
}

void readAndApply(std::string_view text) {
    data::Mod mod;
    try {
        mod = data::readMod(text, "the mod file");
    } catch (const Failure&) {
        return;
    }
    const std::string written = data::modText(mod);
    const data::Mod again = data::readMod(written, "the mod file written back");
    check(data::modText(again) == written);

    const data::ModApply applied =
        data::applyMods({{&mod, "the mod"}}, ByteSpan(kEquipment), ByteSpan(kGame), {true});
    if (!applied.conflicts.empty() || !applied.problems.empty())
        return;
    const int count = data::unitCount(*applied.equipment, "the result");
    check(count >= 3);
    check(readTableLists(*applied.game).lists.size() == static_cast<std::size_t>(kListCount));
}

void readRecord(std::string_view text) {
    try {
        const data::ModRecord record = data::readModRecord(text, "the record");
        check(
            data::readModRecord(data::recordText(record), "the record written back").mods.size() ==
            record.mods.size());
    } catch (const Failure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(test::readingsDiffer(text).empty());
    check(modReading(text, data::ChangeReading::TakingLines) ==
          modReading(text, data::ChangeReading::ValuesOnly));
    check(recordReading(text, data::ChangeReading::TakingLines) ==
          recordReading(text, data::ChangeReading::ValuesOnly));
    readAndApply(text);
    readRecord(text);
    return 0;
}
