// SPDX-License-Identifier: GPL-3.0-or-later
#include "equipment_file.h"

#include "byte_store.h"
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

// Indexed by class code: code 3 gives "A-Tank", code 14 gives the empty text, and classText
// returns empty for codes 18 and above.
constexpr std::string_view kClassTexts[] = {
    "Infantry", "Tank", "Recon", "A-Tank", "Artillery", "A-aircraft", "A-defense", "Bunker",
    "Fighter", "Tac Bomber", "Str Bomber", "Submarine", "Light Ship", "Heavy Ship", "",
    "Land Trans", "Air Trans", "Sea Trans"};
// clang-format on

constexpr std::uint8_t kClearedByName = 1;

// "ff 80": the bytes as they lie in the file.
std::string hexBytes(std::uint8_t first, std::uint8_t second) {
    // Each byte becomes two lowercase hex digits, high nibble first: 0x0a and 0x03 give "0a 03".
    constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[first >> 4], kDigits[first & 15], ' ', kDigits[second >> 4],
            kDigits[second & 15]};
}

// A Windows executable begins with "MZ", and at this offset it holds the 4-byte little-endian
// place of its "PE\0\0" signature.
constexpr int kExecutableHeaderAt = 60; // where an executable's header says its PE signature lies
constexpr std::uint8_t kExecutableMark[] = {'M', 'Z'};
constexpr std::uint8_t kPortableMark[] = {'P', 'E', 0, 0};

bool holdsAt(ByteStore& file, long long size, long long offset,
             std::span<const std::uint8_t> expected) {
    // The bounds are checked against size instead of relying on readByte. readByte gives 0 past
    // the end of a memory store, which would let the zeros of "PE\0\0" match beyond a short file.
    if (offset < 0 || offset + static_cast<long long>(expected.size()) > size)
        return false;
    for (std::size_t at = 0; at < expected.size(); ++at)
        if (file.readByte(offset + static_cast<long long>(at)) != expected[at])
            return false;
    return true;
}

// Where an executable's header places its PE signature, or nothing for a file without one.
std::optional<long long> executableSignature(ByteStore& file, long long size) {
    // A file shorter than 64 bytes cannot hold the four bytes that give the signature's place, so
    // it is treated as no executable.
    if (!holdsAt(file, size, 0, kExecutableMark) || size < kExecutableHeaderAt + 4)
        return std::nullopt;
    long long signatureAt = 0;
    // Reads bytes 63 down to 60, so byte 60 is the low byte: 80 00 00 00 gives 128.
    for (int at = 3; at >= 0; --at)
        signatureAt = signatureAt * kByteValues + file.readByte(kExecutableHeaderAt + at);
    // A signature place past the file's end makes holdsAt fail, so an "MZ" file with such a place
    // is not treated as an executable.
    if (!holdsAt(file, size, signatureAt, kPortableMark))
        return std::nullopt;
    return signatureAt;
}

// The count as its two bytes say it, without the 16-bit limit that reading it for the
// editors adds.
long long countBytes(ByteStore& file) {
    // Bytes 0x10 then 0x02 give 2 * 256 + 16 = 528, even when the high byte is over the limit that
    // readCount refuses.
    return file.readByte(kCountOffset + 1) * kByteValues + file.readByte(kCountOffset);
}

std::string bytesText(long long count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string unitsText(long long count) {
    return std::to_string(count) + (count == 1 ? " unit" : " units");
}

void throwRefused(std::string_view described, const std::string& why) {
    std::string message = std::string(described) + " " + why + ".";
    // The first letter is raised so that a description such as "the input" opens the sentence as
    // "The input ...".
    if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
        message[0] = static_cast<char>(message[0] - 'a' + 'A');
    throw Failure(message);
}

} // namespace

std::span<const RecordField> recordFields() {
    return kFields;
}

// Every byte is zero except in the Hidden fields, which carry their constants: Byte 39 gets 10,
// Byte 40 gets 6, and Bytes 43 and 45 stay 0.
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
    // from_chars into an unsigned accepts only plain digits that fill the whole text. A sign, a
    // space, a decimal point or an overflow falls through to the text rule.
    if (const auto read = std::from_chars(text.data(), end, cost);
        read.ec == std::errc() && read.ptr == end)
        if (const std::optional<std::uint8_t> stored = storedWholeCost(cost))
            return *stored;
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

int readCount(ByteStore& file) {
    const std::uint8_t low = file.readByte(kCountOffset);
    const std::uint8_t high = file.readByte(kCountOffset + 1);
    // Only the high byte decides the refusal. The message quotes both bytes in file order, low
    // byte first.
    if (high > kMaxCount / kByteValues) {
        const std::string count =
            file.name().empty() ? "the unit count" : "The unit count of " + file.name();
        throw Failure(count + " holds the bytes " + hexBytes(low, high) +
                      ", but a count's second byte is below 128: the file is damaged or is no "
                      "equipment file");
    }
    return high * kByteValues + low;
}

std::optional<std::string> whyNotAnEquipmentFile(ByteStore& file, long long size) {
    // The executable test comes first, so a program is named as a program and is not reported as a
    // damaged equipment file.
    if (const std::optional<long long> signatureAt = executableSignature(file, size))
        return "is a program, not an equipment file: it begins with an executable's header "
               "(\"MZ\", and \"PE\" at byte " +
               std::to_string(*signatureAt) + ")";
    if (size < kFirstRecordOffset)
        return "is damaged: it has " + bytesText(size) + ", too few to hold its count of units";
    const long long count = countBytes(file);
    if (count > kMaxCount)
        return std::nullopt; // no count at all: reading it says so, in the words of readCount
    // recordOffset(count) is the size that count records need: 3 units need 2 + 3 * 50 = 152
    // bytes. Extra bytes beyond that are allowed here.
    if (size < recordOffset(count))
        return "is damaged: its count says " + unitsText(count) + ", which need " +
               bytesText(recordOffset(count)) + ", but it has " + std::to_string(size);
    return std::nullopt;
}

std::optional<std::string> whyNotAGameExecutable(ByteStore& file, long long size) {
    // A file that is too short, or a real executable, gives no reason; this check catches only an
    // equipment file given in the executable's place.
    if (size < kFirstRecordOffset || executableSignature(file, size))
        return std::nullopt;
    const long long count = countBytes(file);
    // Only an exact fit gives a reason: 10 units in 502 bytes is taken for an equipment file,
    // while 503 bytes passes.
    if (size != recordOffset(count))
        return std::nullopt;
    return "is an equipment file, not the game executable: its count of " + unitsText(count) +
           " fills its " + bytesText(size) + " exactly";
}

// Throws the reason under the caller's description, for example "the source" followed by "is
// damaged: ...". It returns quietly when whyNotAnEquipmentFile finds no reason.
void checkIsEquipmentFile(ByteStore& file, long long size, std::string_view described) {
    if (const std::optional<std::string> why = whyNotAnEquipmentFile(file, size))
        throwRefused(described, *why);
}

void checkIsGameExecutable(ByteStore& file, long long size, std::string_view described) {
    if (const std::optional<std::string> why = whyNotAGameExecutable(file, size))
        throwRefused(described, *why);
}

void writeCount(ByteStore& file, int count) {
    // Splits the count into a high byte and a low byte: 528 gives high 2 and low 16, and the low
    // byte goes at kCountOffset.
    const int high = count / kByteValues;
    file.writeByte(kCountOffset, static_cast<std::uint8_t>(count - kByteValues * high));
    file.writeByte(kCountOffset + 1, 0);
    file.writeByte(kCountOffset + 1, static_cast<std::uint8_t>(high));
}

std::string readUnitName(ByteStore& file, long long unit) {
    std::string name;
    const long long start = recordOffset(unit) + field::kName;
    // Reads at most kNameLength bytes and stops at the first 0, so a name that fills all its
    // places has no 0 inside the record.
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
    const auto* const end = bytes + nameLength(record);
    // A name in ASCII is itself in UTF-8, taken whole: an export or a diff decodes thousands.
    if (std::all_of(bytes, end, [](std::uint8_t byte) { return byte < 0x80; }))
        return std::string(bytes, end);
    std::string name;
    // For a name that is not all ASCII, bytes below 0x80 are still copied as they are, and only
    // the others go through byteCharacter.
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

void checkNameFits(std::string_view name, std::string_view where) {
    // Characters are checked before encoding, so encodeText only sees text the game's names can
    // hold. The length is counted in encoded bytes, not in characters.
    checkNameCharacters(name, where);
    const std::vector<std::uint8_t> bytes = encodeText(name);
    if (bytes.size() > static_cast<std::size_t>(kNameLength))
        throw Failure("\"" + std::string(name) + "\" is longer than " +
                      std::to_string(kNameLength) + " characters");
    // A 0 byte would end the name early when it is read back, so it is refused.
    if (std::ranges::find(bytes, std::uint8_t{0}) != bytes.end())
        throw Failure("a name cannot hold the character 0");
}

void encodeName(std::string_view name, Record& record) {
    const std::vector<std::uint8_t> bytes = encodeText(name);
    // Unused name places are padded with 0; readUnitName stops at the first of them.
    for (int r = 0; r < kNameLength; ++r)
        record[field::kName + r] = r < static_cast<int>(bytes.size()) ? bytes[r] : 0;
    // Runs after the padding, in ascending order, and clears the byte after each 1 before it
    // reaches that byte: bytes 1, 1, 65 become 0, 0, 65. A 1 in the last name place clears the
    // byte just after the name.
    for (int r = 0; r < kNameLength; ++r) {
        if (record[field::kName + r] == kClearedByName) {
            record[field::kName + r] = 0;
            record[field::kName + r + 1] = 0;
        }
    }
}

Record readRecord(ByteStore& file, long long unit) {
    Record record{};
    // Reads all 50 bytes one at a time from recordOffset(unit). A record past the end of a memory
    // store comes back as zeros.
    for (int r = 0; r < kRecordSize; ++r)
        record[r] = file.readByte(recordOffset(unit) + r);
    return record;
}

void writeRecord(ByteStore& file, long long unit, const Record& record) {
    // Writes in offset order from the record's start. On a memory store, a unit past the end
    // lengthens the bytes.
    for (int r = 0; r < kRecordSize; ++r)
        file.writeByte(recordOffset(unit) + r, record[r]);
}

std::optional<std::uint8_t> storedCost(double cost) {
    // With kCostUnit at 12, 100 gives 8 and 3071 gives 255, while 3072 gives 256 and is refused,
    // as is any negative result.
    const double stored = integerPart(cost / kCostUnit);
    if (stored < 0 || stored >= kByteValues)
        return std::nullopt;
    return static_cast<std::uint8_t>(stored);
}

} // namespace kavrell
