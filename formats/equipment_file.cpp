// SPDX-License-Identifier: GPL-3.0-or-later
#include "equipment_file.h"

#include "byte_source.h"
#include "platform/charset.h"
#include "platform/convert.h"
#include "platform/failure.h"

#include <algorithm>
#include <charconv>

namespace kavrell {

namespace {

using namespace field;

// clang-format off
constexpr RecordField kFields[] = {
    {kClassCode,     FieldRule::ClassCode, false, "Unit Type"},
    {kSoftAttack,    FieldRule::Byte,   true,  "Soft Attack"},
    {kHardAttack,    FieldRule::Byte,   true,  "Hard Attack"},
    {kAirAttack,     FieldRule::Byte,   true,  "Air Attack"},
    {kNavalAttack,   FieldRule::Byte,   true,  "Naval Attack"},
    {kGroundDefence, FieldRule::Byte,   true,  "Ground DEF"},
    {kAirDefence,    FieldRule::Byte,   true,  "Air DEF"},
    {kCloseDefence,  FieldRule::Byte,   true,  "Close DEF"},
    {kTargetType,    FieldRule::Byte,   false, "Target Type"},
    {kBombersFirst,  FieldRule::Byte,   false, "Bombers' Special (first)"},
    {kBombersSecond, FieldRule::Byte,   false, "Bombers' Special (second)"},
    {kInitiative,    FieldRule::Byte,   true,  "Initiative"},
    {kRange,         FieldRule::Byte,   true,  "Range"},
    {kSpotting,      FieldRule::Byte,   true,  "Spotting"},
    {kLandAir,       FieldRule::Byte,   false, "Land/Air"},
    {kMove,          FieldRule::Byte,   false, "Move"},
    {kMovement,      FieldRule::Byte,   true,  "Movement"},
    {kMaxFuel,       FieldRule::Byte,   true,  "Max Fuel"},
    {kMaxAmmo,       FieldRule::Byte,   true,  "Max ammo"},
    {kHidden39,      FieldRule::Hidden, false, "Byte 39", 10},
    {kHidden40,      FieldRule::Hidden, false, "Byte 40", 6},
    {kCost,          FieldRule::Cost,   true,  "Cost"},
    {kImage,         FieldRule::Byte,   false, "Image"},
    {kHidden43,      FieldRule::Hidden, false, "Byte 43", 0},
    {kAnimation,     FieldRule::Byte,   false, "Animation"},
    {kHidden45,      FieldRule::Hidden, false, "Byte 45", 0},
    {kFirstMonth,    FieldRule::Byte,   false, "First Month"},
    {kFirstYear,     FieldRule::Byte,   false, "First Year"},
    {kLastYear,      FieldRule::Byte,   false, "Last Year"},
    {kTransport,     FieldRule::Byte,   false, "Transport"},
};

constexpr std::string_view kClassTexts[] = {
    "Infantry", "Tank", "Recon", "A-Tank", "Artillery", "A-aircraft", "A-defense", "Bunker",
    "Fighter", "Tac Bomber", "Str Bomber", "Submarine", "Light Ship", "Heavy Ship", "",
    "Land Trans", "Air Trans", "Sea Trans"};
// clang-format on

constexpr std::uint8_t kClearedByName = 1;

// "ff 80": the bytes as they lie in the file.
std::string hexBytes(std::uint8_t first, std::uint8_t second) {
    constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[first >> 4], kDigits[first & 15], ' ', kDigits[second >> 4],
            kDigits[second & 15]};
}

} // namespace

std::span<const RecordField> recordFields() {
    return kFields;
}

Record newRecord() {
    Record record{};
    for (const RecordField& field : kFields)
        if (field.rule == FieldRule::Hidden)
            record[field.offset] = field.constant;
    return record;
}

std::uint8_t storedCostByte(const RecordField& field, std::string_view text) {
    // Plain digits, as every cost cell of an export holds, are a whole number that the text rule
    // reads alike; read so, they skip its steps in a CSV of thousands of units.
    unsigned cost = 0;
    const char* const end = text.data() + text.size();
    if (const auto read = std::from_chars(text.data(), end, cost);
        read.ec == std::errc() && read.ptr == end && cost < unsigned{kCostUnit * kByteValues})
        return static_cast<std::uint8_t>(cost / unsigned{kCostUnit});
    const std::optional<std::uint8_t> stored = storedCost(toDouble(text, field.caption));
    if (!stored)
        throw Failure(quotedForMessage(text) + " in " + std::string(field.caption) +
                      " is out of the range 0 to " + std::to_string(kMaxCost));
    return *stored;
}

int shownValue(const RecordField& field, std::uint8_t byte) {
    return field.rule == FieldRule::Cost ? shownCost(byte) : byte;
}

std::string_view classText(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(kClassTexts)))
        return {};
    return kClassTexts[code];
}

int readCount(ByteSource& file) {
    const std::uint8_t low = file.readByte(kCountOffset);
    const std::uint8_t high = file.readByte(kCountOffset + 1);
    if (high > kMaxCount / kByteValues) {
        const std::string count =
            file.name().empty() ? "the unit count" : "The unit count of " + file.name();
        throw Failure(count + " holds the bytes " + hexBytes(low, high) +
                      ", but a count's second byte is below 128: the file is damaged or is no "
                      "equipment file");
    }
    return high * kByteValues + low;
}

void writeCount(ByteSource& file, int count) {
    const int high = count / kByteValues;
    file.writeByte(kCountOffset, static_cast<std::uint8_t>(count - kByteValues * high));
    file.writeByte(kCountOffset + 1, 0);
    file.writeByte(kCountOffset + 1, static_cast<std::uint8_t>(high));
}

std::string readUnitName(ByteSource& file, long long unit) {
    std::string name;
    const long long start = recordOffset(unit) + field::kName;
    for (int r = 0; r < kNameLength; ++r) {
        const std::uint8_t byte = file.readByte(start + r);
        if (byte == 0)
            break;
        name += byteCharacter(byte);
    }
    return name;
}

std::string decodeName(const Record& record) {
    const auto* const bytes = record.data() + field::kName;
    const auto* const end = std::find(bytes, bytes + kNameLength, std::uint8_t{0});
    // A name in ASCII is itself in UTF-8, taken whole: an export or a diff decodes thousands.
    if (std::all_of(bytes, end, [](std::uint8_t byte) { return byte < 0x80; }))
        return std::string(bytes, end);
    std::string name;
    for (const auto* at = bytes; at != end; ++at) {
        if (*at < 0x80)
            name += static_cast<char>(*at);
        else
            name += byteCharacter(*at);
    }
    return name;
}

void checkNameCharacters(std::string_view name, std::string_view where) {
    const std::optional<std::string> unheld = firstCharacterNotHeld(name);
    if (!unheld)
        return;
    const std::string named =
        "\"" + std::string(name) + "\"" + (where.empty() ? "" : " in " + std::string(where));
    throw Failure(named + " has a character the game's names cannot hold: \"" + *unheld + "\"");
}

void encodeName(std::string_view name, Record& record) {
    const std::vector<std::uint8_t> bytes = encodeText(name);
    for (int r = 0; r < kNameLength; ++r)
        record[field::kName + r] = r < static_cast<int>(bytes.size()) ? bytes[r] : 0;
    for (int r = 0; r < kNameLength; ++r) {
        if (record[field::kName + r] == kClearedByName) {
            record[field::kName + r] = 0;
            record[field::kName + r + 1] = 0;
        }
    }
}

Record readRecord(ByteSource& file, long long unit) {
    Record record{};
    for (int r = 0; r < kRecordSize; ++r)
        record[r] = file.readByte(recordOffset(unit) + r);
    return record;
}

void writeRecord(ByteSource& file, long long unit, const Record& record) {
    for (int r = 0; r < kRecordSize; ++r)
        file.writeByte(recordOffset(unit) + r, record[r]);
}

std::optional<std::uint8_t> storedCost(double cost) {
    const double stored = integerPart(cost / kCostUnit);
    if (stored < 0 || stored >= kByteValues)
        return std::nullopt;
    return static_cast<std::uint8_t>(stored);
}

} // namespace kavrell
