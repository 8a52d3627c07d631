#include "demo_drive.h"

#include "equipment/record_format.h"
#include "purchase/purchase_table.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>

namespace kavrell::demo {

namespace {

constexpr std::size_t kExecutableSize = 1'245'184;
constexpr int kClassCount = 18;
// The class of the units that each of the 12 purchase types offers.
constexpr std::array<int, kTypeCount> kClassOfType = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};

// Invented words only.
constexpr std::array<const char*, 12> kMakers = {"Vask", "Tarev", "Ostra", "Kelm", "Brann", "Sival",
                                                 "Dorn", "Ulvar", "Meret", "Pajo", "Rusk",  "Eld"};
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

class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int roll(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

  private:
    std::mt19937 engine_;
};

std::string unitName(int unit, int classCode, Dice& dice) {
    std::string name = std::string(kMakers[dice.roll(0, kMakers.size() - 1)]) + " " +
                       kNouns[classCode][dice.roll(0, 3)] + " M" + std::to_string(1 + unit % 9);
    return name.substr(0, kNameLength);
}

// Land units move far and hit soft targets; aircraft fly far with little fuel; ships are slow
// and heavy. Values stay within a byte.
Record unitRecord(int unit, Dice& dice) {
    const int classCode = unit == 0 ? 14 : (unit - 1) % kClassCount;
    const bool air = classCode >= 8 && classCode <= 10;
    const bool sea = classCode >= 11 && classCode <= 13;
    Record record{};
    encodeName(unit == 0 ? "Reserve" : unitName(unit, classCode, dice), record);
    record[20] = static_cast<std::uint8_t>(classCode);
    for (int r = 21; r <= 27; ++r)
        record[r] = static_cast<std::uint8_t>(dice.roll(1, sea ? 30 : 18));
    record[28] = static_cast<std::uint8_t>(dice.roll(0, 3)); // target type
    record[29] = static_cast<std::uint8_t>(air ? dice.roll(0, 9) : 0);
    record[30] = static_cast<std::uint8_t>(air ? dice.roll(0, 9) : 0);
    record[31] = static_cast<std::uint8_t>(dice.roll(1, 12)); // initiative
    record[32] = static_cast<std::uint8_t>(dice.roll(0, classCode == 4 ? 4 : 1));
    record[33] = static_cast<std::uint8_t>(dice.roll(1, air ? 5 : 3));
    record[34] = static_cast<std::uint8_t>(air ? 1 : sea ? 2 : 0);
    record[35] = static_cast<std::uint8_t>(dice.roll(0, 3));
    record[36] = static_cast<std::uint8_t>(air ? dice.roll(8, 14) : dice.roll(1, 8));
    record[37] = static_cast<std::uint8_t>(air ? dice.roll(4, 12) : dice.roll(20, 90));
    record[38] = static_cast<std::uint8_t>(dice.roll(4, 20));
    record[39] = 10;
    record[40] = 6;
    record[41] = static_cast<std::uint8_t>(dice.roll(4, sea ? 255 : 70)); // cost / 12
    record[42] = static_cast<std::uint8_t>(1 + unit % 250);               // image
    record[44] = static_cast<std::uint8_t>(dice.roll(0, 30));             // animation
    record[46] = static_cast<std::uint8_t>(dice.roll(1, 12));
    record[47] = static_cast<std::uint8_t>(dice.roll(39, 44));
    record[48] = static_cast<std::uint8_t>(std::max<int>(record[47], dice.roll(42, 45)));
    record[49] = static_cast<std::uint8_t>(classCode <= 4 ? dice.roll(0, 2) : 0);
    return record;
}

// The units of a class, by number.
std::vector<int> unitsOfClass(int classCode, int units) {
    std::vector<int> found;
    for (int unit = 1; unit < units; ++unit)
        if ((unit - 1) % kClassCount == classCode)
            found.push_back(unit);
    return found;
}

// 168 lists whose units and terminators take `slots` of the 620 slots.
std::vector<std::vector<int>> purchaseLists(const DriveOptions& options, int slots, Dice& dice) {
    std::vector<std::vector<int>> lists(kListCount);
    int unitSlots = slots - kListCount;
    for (int round = 0, added = 1; unitSlots > 0 && added > 0; ++round) {
        added = 0;
        for (int list = 0; list < kListCount && unitSlots > 0; ++list) {
            const std::vector<int> offered =
                unitsOfClass(kClassOfType[list % kTypeCount], options.units);
            if (offered.empty() || (round > 1 && dice.roll(0, 2) != 0 && !options.fillTable))
                continue;
            lists[list].push_back(offered[dice.roll(0, static_cast<int>(offered.size()) - 1)]);
            --unitSlots;
            ++added;
        }
    }
    return lists;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

Bytes equipmentFile(const DriveOptions& options) {
    Dice dice(options.seed);
    Bytes file{static_cast<std::uint8_t>(options.units & 0xFF),
               static_cast<std::uint8_t>(options.units >> 8)};
    for (int unit = 0; unit < options.units; ++unit) {
        const Record record = unitRecord(unit, dice);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

Bytes gameExecutable(const DriveOptions& options) {
    Dice dice(options.seed + 1);
    Bytes game(kExecutableSize);
    std::minstd_rand filler(options.seed);
    for (std::uint8_t& byte : game)
        byte = static_cast<std::uint8_t>(filler() >> 8);
    game[0] = 'M';
    game[1] = 'Z';
    const int used = options.fillTable ? kSlotCount : kSlotCount - 24;
    long long at = kTableOffset;
    for (const std::vector<int>& list : purchaseLists(options, used, dice)) {
        for (int unit : list) {
            game[at++] = static_cast<std::uint8_t>(unit & 0xFF);
            game[at++] = static_cast<std::uint8_t>(unit >> 8);
        }
        game[at++] = kTerminatorByte;
        game[at++] = kTerminatorByte;
    }
    std::fill(game.begin() + at, game.begin() + tableSlotOffset(kSlotCount) + 2, 0);
    return game;
}

std::filesystem::path equipmentPath(const std::filesystem::path& prefix) {
    return prefix / "dosdevices" / "c:" / "kv" / "dat" / "kavrequp.eqp";
}

std::filesystem::path executablePath(const std::filesystem::path& prefix) {
    return prefix / "dosdevices" / "c:" / "kv" / "exe" / "kavrell.exe";
}

void writeDrive(const std::filesystem::path& prefix, const DriveOptions& options) {
    writeFile(equipmentPath(prefix), equipmentFile(options));
    writeFile(executablePath(prefix), gameExecutable(options));
}

std::vector<std::string> checkDrive(const std::filesystem::path& prefix) {
    std::vector<std::string> problems;
    const Bytes units = readFile(equipmentPath(prefix));
    const Bytes game = readFile(executablePath(prefix));
    if (units.size() < 2 || (units.size() - 2) % kRecordSize != 0 ||
        (units[0] + 256u * units[1]) != (units.size() - 2) / kRecordSize)
        problems.push_back("the equipment file's count does not match its records");
    if (game.size() <= static_cast<std::size_t>(tableSlotOffset(kSlotCount) + 1)) {
        problems.push_back("the game executable is too short for the table");
        return problems;
    }
    int terminators = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        terminators += game[tableSlotOffset(slot) + 1] == kTerminatorByte ? 1 : 0;
    if (terminators != kListCount)
        problems.push_back("the table holds " + std::to_string(terminators) + " terminators, not " +
                           std::to_string(kListCount));
    return problems;
}

} // namespace kavrell::demo
