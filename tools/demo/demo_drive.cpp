// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_drive.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>

namespace kavrell::demo {

namespace {

// gameExecutable allocates exactly this many bytes, and every table slot it writes through
// tableSlotOffset has to land inside them. checkDrive reports any executable shorter than
// kTableEnd.
constexpr std::size_t kExecutableSize = 1'245'184;
// Must equal the number of rows in kNouns. A unit above 0 gets class (unit - 1) % kClassCount, so
// unit 1 is class 0, unit 18 is class 17 and unit 19 is class 0 again.
constexpr int kClassCount = 18;
// The class of the units that each of the 12 purchase types offers.
constexpr std::array<int, kTypeCount> kClassOfType = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};

// Invented words only.
constexpr std::array<const char*, 12> kMakers = {"Vask", "Tarev", "Ostra", "Kelm", "Brann", "Sival",
                                                 "Dorn", "Ulvar", "Meret", "Pajo", "Rusk",  "Eld"};
// Indexed as kNouns[classCode][n], where unitName rolls n from 0 to 3, so each row needs exactly
// four words.
constexpr std::array<std::array<const char*, 4>, kClassCount> kNouns = {{
    {"Rifles", "Fusiliers", "Rangers", "Pioneers"},
    {"Hammer", "Bastion", "Tusk", "Anvil"},
    {"Outrider", "Lookout", "Pathfinder", "Wisp"},
    {"Pike", "Spike", "Lancet", "Thorn"},
    {"Howler", "Mortar", "Thunder", "Longarm"},
    {"Flak", "Skyguard", "Hornet", "Volley"},
    {"Screen", "Aegis", "Umbrella", "Canopy"},
    {"Redoubt", "Bunker", "Keep", "Casemate"},
    {"Swift", "Kestrel", "Falchion", "Dart"},
    {"Raven", "Striker", "Shrike", "Harrier"},
    {"Albatross", "Condor", "Heron", "Colossus"},
    {"Eel", "Pike Sub", "Lurker", "Shade"},
    {"Corvette", "Sloop", "Cutter", "Picket"},
    {"Ironclad", "Dreadnought", "Citadel", "Monarch"},
    {"Reserve", "Depot", "Cadre", "Spare"},
    {"Hauler", "Mule", "Trekker", "Convoy"},
    {"Airlifter", "Pelican", "Stork", "Skyvan"},
    {"Barge", "Ferry", "Lighter", "Tender"},
}};

// Every value in a file is drawn from one engine in call order. Adding, removing or reordering a
// roll therefore changes every value drawn after it. The distribution's algorithm comes from the
// standard library, so the same seed gives the same bytes only with the same library.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // Both bounds are included: roll(0, 3) returns 0, 1, 2 or 3.
    int roll(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

  private:
    std::mt19937 engine_;
};

// Builds "maker noun Mk" with k = 1 + unit % 9 (unit 10 gives M2). The result is cut to
// kNameLength characters, the same limit the UNAME box in the control table uses.
std::string unitName(int unit, int classCode, Dice& dice) {
    std::string name = std::string(kMakers[dice.roll(0, kMakers.size() - 1)]) + " " +
                       kNouns[classCode][dice.roll(0, 3)] + " M" + std::to_string(1 + unit % 9);
    return name.substr(0, kNameLength);
}

// Land units move far and hit soft targets; aircraft fly far with little fuel; ships are slow
// and heavy. Values stay within a byte.
Record unitRecord(int unit, Dice& dice) {
    using namespace field;
    // Unit 0 is always class 14 and is named "Reserve" below. Every other unit cycles through the
    // 18 classes, the same rule unitsOfClass uses to find the units of a class.
    const int classCode = unit == 0 ? 14 : (unit - 1) % kClassCount;
    // Classes 8 to 10 are air and 11 to 13 are sea; the rest count as land for kLandAir (0, 1 or
    // 2) and for the value ranges below.
    const bool air = classCode >= 8 && classCode <= 10;
    const bool sea = classCode >= 11 && classCode <= 13;
    // Value-initialised, so every byte no set call touches stays zero.
    Record record{};
    // The cast keeps only the low byte, so every range rolled here stays within 0 to 255.
    const auto set = [&record](int offset, int value) {
        record[offset] = static_cast<std::uint8_t>(value);
    };
    // Unit 0 takes its name without calling unitName, so it uses no dice for its name.
    encodeName(unit == 0 ? "Reserve" : unitName(unit, classCode, dice), record);
    set(kClassCode, classCode);
    // Walks every offset from kSoftAttack to kCloseDefence, so these fields must stay contiguous
    // in the record layout.
    for (int attack = kSoftAttack; attack <= kCloseDefence; ++attack)
        set(attack, dice.roll(1, sea ? 30 : 18));
    set(kTargetType, dice.roll(0, 3));
    set(kBombersFirst, air ? dice.roll(0, 9) : 0);
    set(kBombersSecond, air ? dice.roll(0, 9) : 0);
    set(kInitiative, dice.roll(1, 12));
    set(kRange, dice.roll(0, classCode == 4 ? 4 : 1));
    set(kSpotting, dice.roll(1, air ? 5 : 3));
    set(kLandAir, air ? 1 : sea ? 2 : 0);
    set(kMove, dice.roll(0, 3));
    set(kMovement, air ? dice.roll(8, 14) : dice.roll(1, 8));
    set(kMaxFuel, air ? dice.roll(4, 12) : dice.roll(20, 90));
    set(kMaxAmmo, dice.roll(4, 20));
    // Hidden fields take the constant that recordFields gives, not a roll, so they use no dice.
    for (const RecordField& hidden : recordFields())
        if (hidden.rule == FieldRule::Hidden)
            set(hidden.offset, hidden.constant); // as every save of the editor leaves them
    set(kCost, dice.roll(4, sea ? 255 : 70));
    set(kImage, 1 + unit % 250);
    set(kAnimation, dice.roll(0, 30));
    set(kFirstMonth, dice.roll(1, 12));
    set(kFirstYear, dice.roll(39, 44));
    set(kLastYear, std::max<int>(record[kFirstYear], dice.roll(42, 45)));
    set(kTransport, classCode <= 4 ? dice.roll(0, 2) : 0);
    // The last-year byte is never below the first-year byte, because of the std::max with
    // record[kFirstYear].
    return record;
}

// The units of a class, by number.
std::vector<int> unitsOfClass(int classCode, int units) {
    // Unit 0 is skipped because the loop starts at 1. With 401 units, class 0 holds 1, 19, …, 397,
    // which is 23 units.
    std::vector<int> found;
    for (int unit = 1; unit < units; ++unit)
        if ((unit - 1) % kClassCount == classCode)
            found.push_back(unit);
    return found;
}

// 168 lists whose units and terminators take `slots` of the 620 slots.
std::vector<std::vector<int>> purchaseLists(const DriveOptions& options, int slots, Dice& dice) {
    // One list per country and type; list % kTypeCount gives the type, so consecutive lists cycle
    // through the 12 types.
    std::vector<std::vector<int>> lists(kListCount);
    // Each list ends in a terminator, so kListCount of the slots are held back. For example, 620 -
    // 24 = 596 slots leave 596 - 168 = 428 for units.
    int unitSlots = slots - kListCount;
    // In rounds 0 and 1, every list whose class has units gets one. From round 2 on, a list gets
    // one only on a one-in-three roll, unless fillTable is set. The loop stops when unit slots run
    // out or when a round adds nothing, as when units is 1 and no class has a unit.
    for (int round = 0, added = 1; unitSlots > 0 && added > 0; ++round) {
        added = 0;
        for (int list = 0; list < kListCount && unitSlots > 0; ++list) {
            const std::vector<int> offered =
                unitsOfClass(kClassOfType[list % kTypeCount], options.units);
            // A type whose class has no units leaves its list empty, so that list holds only its
            // terminator.
            if (offered.empty() || (round > 1 && dice.roll(0, 2) != 0 && !options.fillTable))
                continue;
            // The same unit can be drawn more than once for a list.
            lists[list].push_back(offered[dice.roll(0, static_cast<int>(offered.size()) - 1)]);
            --unitSlots;
            ++added;
        }
    }
    return lists;
}

// Creates the missing parent folders first, then reports a failed write as std::runtime_error
// carrying the path and the message from writeWholeFile.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (!writeWholeFile(path, bytes, &error))
        throw std::runtime_error("cannot write " + path.string() + ": " + error);
}

bool countMatchesRecords(MemoryBytes& units) {
    const std::size_t size = units.bytes().size();
    // Rejects a size that leaves a partial record after kFirstRecordOffset, before the count is
    // read.
    if (size < kFirstRecordOffset || (size - kFirstRecordOffset) % kRecordSize != 0)
        return false;
    try {
        return static_cast<std::size_t>(readCount(units)) ==
               (size - kFirstRecordOffset) / kRecordSize;
    } catch (const Failure&) {
        return false; // a count of 32768 or more
    }
}

} // namespace

// Writes the count, then records 0 to units - 1 in order. Because one Dice feeds them all, each
// record depends on every roll made before it.
Bytes equipmentFile(const DriveOptions& options) {
    Dice dice(options.seed);
    MemoryBytes file;
    writeCount(file, options.units);
    for (int unit = 0; unit < options.units; ++unit)
        writeRecord(file, unit, unitRecord(unit, dice));
    return file.bytes();
}

Bytes gameExecutable(const DriveOptions& options) {
    // Uses seed + 1, so the list choices come from a stream other than the one used for the units
    // of the same seed.
    Dice dice(options.seed + 1);
    Bytes game(kExecutableSize);
    // A separate generator fills the bytes: each byte is bits 8 to 15 of an output, since the cast
    // keeps only the low byte of the shifted value.
    std::minstd_rand filler(options.seed);
    for (std::uint8_t& byte : game)
        byte = static_cast<std::uint8_t>(filler() >> 8);
    // A Windows program's header: "MZ", and at byte 60 where its "PE" signature lies. The
    // editor and kavrell-data refuse such a file given as the equipment file.
    game[0] = 'M';
    game[1] = 'Z';
    constexpr std::uint8_t kSignatureAt = 0x80;
    // Bytes 60 to 63 hold the signature's offset as a little-endian 32-bit number, here 0x80
    // followed by three zero bytes.
    game[60] = kSignatureAt;
    game[61] = game[62] = game[63] = 0;
    game[kSignatureAt] = 'P';
    game[kSignatureAt + 1] = 'E';
    game[kSignatureAt + 2] = game[kSignatureAt + 3] = 0;
    // Without fillTable, 24 slots are left for the tail. More are left if purchaseLists stops
    // early.
    const int used = options.fillTable ? kSlotCount : kSlotCount - 24;
    MemoryBytes table(std::move(game));
    // Slots are numbered from 1. Each list's units are written in order, followed by one
    // terminator.
    int slot = 1;
    for (const std::vector<int>& list : purchaseLists(options, used, dice)) {
        for (int unit : list)
            writeSlot(table, tableSlotOffset(slot++), encodeSlot(unit));
        writeSlot(table, tableSlotOffset(slot++), kTerminator);
    }
    // Overwrites the random filler in every unused slot with an empty Slot, so the tail is not
    // noise.
    for (; slot <= kSlotCount; ++slot)
        writeSlot(table, tableSlotOffset(slot), Slot{});
    return table.bytes();
}

std::filesystem::path driveFolder(const std::filesystem::path& prefix) {
#ifdef _WIN32
    return prefix;
#else
    return prefix / "dosdevices" / "c:";
#endif
}

std::filesystem::path equipmentPath(const std::filesystem::path& prefix) {
    return driveFolder(prefix) / "kv" / "dat" / "kavrequp.eqp";
}

std::filesystem::path executablePath(const std::filesystem::path& prefix) {
    return driveFolder(prefix) / "kv" / "exe" / "kavrell.exe";
}

// The equipment file is written first. If its write throws, the executable is not written.
void writeDrive(const std::filesystem::path& prefix, const DriveOptions& options) {
    writeFile(equipmentPath(prefix), equipmentFile(options));
    writeFile(executablePath(prefix), gameExecutable(options));
}

// Returns an empty list when the drive passes both checks.
std::vector<std::string> checkDrive(const std::filesystem::path& prefix) {
    std::vector<std::string> problems;
    // A missing or unreadable file is treated as empty bytes, so it fails its check instead of
    // throwing.
    MemoryBytes units(readWholeFile(equipmentPath(prefix)).value_or(Bytes{}));
    MemoryBytes game(readWholeFile(executablePath(prefix)).value_or(Bytes{}));
    if (!countMatchesRecords(units))
        problems.push_back("the equipment file's count does not match its records");
    // Returns at once, because reading slots from a shorter file would run past its end.
    if (game.bytes().size() < static_cast<std::size_t>(kTableEnd)) {
        problems.push_back("the game executable is too short for the table");
        return problems;
    }
    int terminators = 0;
    // Counts terminators over all slots, the tail included.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        terminators += readSlot(game, tableSlotOffset(slot)).isTerminator() ? 1 : 0;
    if (terminators != kListCount)
        problems.push_back("the table holds " + std::to_string(terminators) + " terminators, not " +
                           std::to_string(kListCount));
    return problems;
}

} // namespace kavrell::demo
