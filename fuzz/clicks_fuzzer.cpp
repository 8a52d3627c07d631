// SPDX-License-Identifier: GPL-3.0-or-later
// Builds an equipment file, a game executable and list files from the fuzzer's bytes, then
// runs a sequence of clicks and typed texts, also from those bytes, through the window model
// and its handlers. It stops the process when
//   - a byte of the game executable outside the purchase-list table changes, or the file grows;
//   - a Save or Create that fails has changed the equipment file;
//   - a click that fails leaves a channel open that was not open before it;
//   - after any click, a button shows the equipment file or the game executable open while its
//     channel is not ("Open File" disabled, the caption "Close EXE file"), or the other way.
// A crash, a hang or an exception other than the program's Failure is found by the fuzzer.

#include "editors/fast_editor.h"
#include "editors/program.h"
#include "editors/unit_editor.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/charset.h"
#include "support/recording_reporter.h"
#include "support/temp_folder.h"
#include "window/control_table.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kavrell::Bytes;
using kavrell::test::readFile;
using kavrell::test::writeFile;

// The table and a little of what follows it.
constexpr std::size_t kGameSize = kavrell::kTableEnd + 64;
constexpr int kMaxActions = 40;

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
    int word() { return byte() | (byte() << 8); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void check(bool holds) {
    if (!holds)
        std::abort();
}

// One work folder per process, emptied for every input and removed at the end. It is not made
// the current directory: the fuzzer reads its corpus folders, often named relative to it,
// after the first input has run.
const std::filesystem::path& freshFolder() {
    static const kavrell::test::TempFolder folder(kavrell::test::TempFolder::Enter::No);
    folder.empty();
    return folder.path();
}

// Mostly a count that matches the records; now and then any count, up to one that overflows.
Bytes equipmentFrom(Input& in) {
    const int records = in.byte() % 24;
    Bytes file{static_cast<std::uint8_t>(records), 0};
    if (in.byte() % 8 == 0)
        file = {in.byte(), in.byte()};
    for (int at = 0; at < records * kavrell::kRecordSize; ++at)
        file.push_back(in.byte());
    return file;
}

// Either lists of small unit numbers, each ended by 255, 255, or the table's raw bytes; now
// and then cut short inside the table.
Bytes gameFrom(Input& in) {
    Bytes game(kGameSize);
    for (std::size_t at = 0; at < game.size(); ++at)
        game[at] = static_cast<std::uint8_t>(at * 31 + 7);
    std::size_t at = kavrell::kTableOffset;
    const std::size_t end = at + 2 * kavrell::kSlotCount;
    if (in.byte() % 2 == 0) {
        for (int list = 0; list < kavrell::kListCount && at + 1 < end; ++list) {
            for (int unit = in.byte() % 4; unit > 0 && at + 1 < end; --unit) {
                game[at++] = in.byte() % 30;
                game[at++] = 0;
            }
            if (at + 1 < end) {
                game[at++] = 255;
                game[at++] = 255;
            }
        }
        while (at < end)
            game[at++] = 0;
    } else {
        while (at < end)
            game[at++] = in.byte();
    }
    if (in.byte() % 8 == 0)
        game.resize(kavrell::kTableOffset + in.word() % (2 * kavrell::kSlotCount));
    return game;
}

void listFilesFrom(Input& in, const std::filesystem::path& folder) {
    for (int files = in.byte() % 4; files > 0; --files) {
        Bytes list(in.byte() % 64);
        for (std::uint8_t& b : list)
            b = in.byte();
        writeFile(folder / std::to_string(1 + in.byte() % 170), list);
    }
}

// The controls a click or a typed text can reach, taken from the window's table.
struct Reachable {
    std::vector<kavrell::ControlId> buttons;
    std::vector<kavrell::ControlId> lists; // of single selection: a click selects one item
    std::vector<kavrell::ControlId> boxes;
};

// The path boxes keep the names of the files built here: a typed path could reach any file.
bool isPathBox(const kavrell::ControlId& id) {
    return id.name == kavrell::controls::filepath.name ||
           id.name == kavrell::controls::KAVREXE.name;
}

const Reachable& reachable() {
    static const Reachable controls = [] {
        Reachable found;
        for (const kavrell::ControlRow& row : kavrell::controlTable()) {
            const kavrell::ControlId id{row.name, row.index};
            if (row.kind == kavrell::ControlKind::Button)
                found.buttons.push_back(id);
            else if (row.kind == kavrell::ControlKind::List && !row.extendedSelection)
                found.lists.push_back(id);
            else if (row.kind == kavrell::ControlKind::TextBox && !row.locked && !isPathBox(id))
                found.boxes.push_back(id);
        }
        return found;
    }();
    return controls;
}

template <typename T> const T& pick(const std::vector<T>& from, Input& in) {
    return from[in.byte() % from.size()];
}

const char* const kTexts[] = {"0",   "1",    "2",     "5",     "12",  "300", "700", "-1",
                              "0.4", "2.5",  "32767", "32768", "abc", "",    " ",   "255",
                              "256", "3071", "3072",  "20",    "654", "655", "656", "1e3"};

std::string textFrom(Input& in) {
    const int pick = in.byte();
    if (pick < 200)
        return kTexts[pick % std::size(kTexts)];
    std::string text;
    for (int length = in.byte() % 21; length > 0; --length)
        if (const std::uint8_t b = in.byte(); b != 0)
            text += kavrell::byteCharacter(b);
    return text;
}

// The files of one input, named in full.
struct Files {
    std::filesystem::path units;
    std::filesystem::path game;
};

// The channels open after a failed click are among those open before it.
void checkOnlyEarlierChannelsOpen(const kavrell::Program& program,
                                  const std::map<int, std::string>& before) {
    for (const auto& [channel, file] : program.channels.openFiles()) {
        const auto earlier = before.find(channel);
        check(earlier != before.end() && earlier->second == file);
    }
}

// The buttons that show the two long-lived files open agree with their channels.
void checkButtonsMatchTheFiles(const kavrell::Program& program) {
    using namespace kavrell::controls;
    const bool equipmentShownOpen = !program.window.enabled(openfile);
    check(equipmentShownOpen == program.channels.isOpen(kavrell::kEquipmentChannel));
    const bool gameShownOpen = program.window.text(Openkavr) == kavrell::kCloseExeCaption;
    check(gameShownOpen == program.channels.isOpen(kavrell::kGameChannel));
}

void clickButton(kavrell::Program& program, kavrell::test::RecordingReporter& reporter, Input& in,
                 const Files& files) {
    const kavrell::ControlId button = pick(reachable().buttons, in);
    const std::string_view name = button.name;
    const bool writesUnits =
        name == kavrell::controls::SAVEUN.name || name == kavrell::controls::CREATEUN.name;
    const Bytes before = writesUnits ? readFile(files.units) : Bytes{};
    const std::map<int, std::string> openBefore = program.channels.openFiles();
    const std::size_t failuresBefore = reporter.failures.size();
    program.dispatcher.click(button);
    if (reporter.failures.size() == failuresBefore)
        return;
    checkOnlyEarlierChannelsOpen(program, openBefore);
    if (writesUnits)
        check(readFile(files.units) == before);
}

void act(kavrell::Program& program, kavrell::test::RecordingReporter& reporter, Input& in,
         const Files& files) {
    switch (in.byte() % 5) {
    case 0:
        clickButton(program, reporter, in, files);
        break;
    case 1:
        program.dispatcher.clickItem(pick(reachable().lists, in), in.word() % 700);
        break;
    case 2:
        if (in.byte() % 2 == 0)
            program.dispatcher.clickOption(kavrell::controls::Uopc,
                                           in.byte() % kavrell::kTypeCount);
        else
            program.dispatcher.clickOption(kavrell::controls::Upan,
                                           in.byte() % kavrell::kCountryCount);
        break;
    case 3: {
        const kavrell::ControlId box = pick(reachable().boxes, in);
        program.window.setText(box, textFrom(in));
        break;
    }
    case 4: {
        const char* box = in.byte() % 2 == 0 ? "MAXCHK" : "FRSTS";
        program.window.setValue({box}, 1 - program.window.value({box}));
        break;
    }
    }
}

void checkGameOutsideTable(const std::filesystem::path& game, const Bytes& before) {
    const Bytes after = readFile(game);
    check(after.size() == before.size());
    for (std::size_t at = 0; at < after.size(); ++at)
        if (at < kavrell::kTableOffset || at >= kavrell::kTableEnd)
            check(after[at] == before[at]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = freshFolder();
    const Files files{folder / "units.eqp", folder / "game.exe"};
    Input in(data, size);
    writeFile(files.units, equipmentFrom(in));
    const Bytes game = gameFrom(in);
    writeFile(files.game, game);
    listFilesFrom(in, folder);
    kavrell::test::RecordingReporter reporter;
    kavrell::Program program(reporter, {folder, true});
    program.window.setText({"filepath"}, files.units.string());
    program.window.setText({"KAVREXE"}, files.game.string());
    for (int step = 0; step < kMaxActions && !in.done(); ++step) {
        act(program, reporter, in, files);
        checkButtonsMatchTheFiles(program);
    }
    program.channels.closeAll();
    checkGameOutsideTable(files.game, game);
    return 0;
}
