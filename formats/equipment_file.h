// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "byte_store.h"
#include "platform/convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavrell {

// The equipment file: a 16-bit little-endian count of unit records, then the records of
// 50 bytes each, unit 0 first.
inline constexpr int kCountOffset = 0; // the low byte; the high byte follows
inline constexpr int kFirstRecordOffset = 2;
inline constexpr int kRecordSize = 50;
inline constexpr int kNameLength = 20;
// The highest count the 16-bit header can hold.
inline constexpr int kMaxCount = 32767;
// The cost is stored in units of 12: a byte of 255 shows 3060, and every cost up to 3071 stores
// as 255.
inline constexpr int kCostUnit = 12;
inline constexpr int kMaxCost = kByteValues * kCostUnit - 1;

// How messages name the file, and where the game keeps it.
inline constexpr std::string_view kEquipmentFile = "the equipment file";
inline constexpr std::string_view kDefaultEquipmentPath = "c:\\kv\\dat\\kavrequp.eqp";

// The record offset of every field.
namespace field {
inline constexpr int kName = 0;
inline constexpr int kClassCode = 20;
inline constexpr int kSoftAttack = 21;
inline constexpr int kHardAttack = 22;
inline constexpr int kAirAttack = 23;
inline constexpr int kNavalAttack = 24;
inline constexpr int kGroundDefence = 25;
inline constexpr int kAirDefence = 26;
inline constexpr int kCloseDefence = 27;
inline constexpr int kTargetType = 28;
inline constexpr int kBombersFirst = 29;
inline constexpr int kBombersSecond = 30;
inline constexpr int kInitiative = 31;
inline constexpr int kRange = 32;
inline constexpr int kSpotting = 33;
inline constexpr int kLandAir = 34;
inline constexpr int kMove = 35;
inline constexpr int kMovement = 36;
inline constexpr int kMaxFuel = 37;
inline constexpr int kMaxAmmo = 38;
inline constexpr int kHidden39 = 39;
inline constexpr int kHidden40 = 40;
inline constexpr int kCost = 41;
inline constexpr int kImage = 42;
inline constexpr int kHidden43 = 43;
inline constexpr int kAnimation = 44;
inline constexpr int kHidden45 = 45;
inline constexpr int kFirstMonth = 46;
inline constexpr int kFirstYear = 47;
inline constexpr int kLastYear = 48;
inline constexpr int kTransport = 49;
} // namespace field

using Record = std::array<std::uint8_t, kRecordSize>;

// How a record byte is shown and stored.
enum class FieldRule {
    Byte,      // the byte in decimal
    Cost,      // the byte times 12; stored as the integer part of the shown cost / 12
    ClassCode, // the code, beside its class text
    Hidden,    // never shown; every save writes its constant
};

struct RecordField {
    int offset;
    FieldRule rule;
    bool frozen;               // left alone by Read while "Freeze Stats" is checked
    std::string_view caption;  // as the editor names the field
    std::uint8_t constant = 0; // what a save writes into a hidden byte
};

// Every record byte after the name, in offset order.
[[nodiscard]] std::span<const RecordField> recordFields();

// A record as Create begins a new unit: zeros, and in each hidden byte the constant that every
// save writes there.
[[nodiscard]] Record newRecord();

// The byte that Save stores for the text of a field's box, and an import for the same text in a
// cell: the number rule, rounded to a byte, or for the cost the integer part of the value / 12
// up to 3071. A text that gives no such byte fails, naming the field by its caption:
// "abc" in Soft Attack is not a number.
// Inline, as an import calls it for each of a large CSV's million cells.
[[nodiscard]] std::uint8_t storedCostByte(const RecordField& field, std::string_view text);
[[nodiscard]] inline std::uint8_t storedByte(const RecordField& field, std::string_view text) {
    return field.rule == FieldRule::Cost ? storedCostByte(field, text)
                                         : toByte(text, field.caption);
}
// What the editor shows of a stored byte: the byte, or for the cost the byte times 12.
[[nodiscard]] int shownValue(const RecordField& field, std::uint8_t byte);

// The class text of a class code; empty for codes without one.
[[nodiscard]] std::string_view classText(int code);

// File offset of the record of a unit number, in 32-bit arithmetic so that every 16-bit unit
// number has a place; a negative number gives an offset below 0, which every access refuses.
[[nodiscard]] constexpr long long recordOffset(long long unit) {
    return kFirstRecordOffset + static_cast<long long>(kRecordSize) * unit;
}

// The count from the header, formed in 16-bit arithmetic: a high byte of 128 or more fails.
[[nodiscard]] int readCount(ByteStore& file);
// What a file given as the equipment file must be, and what a file given as the game
// executable must not be: one rule for the editor and every command. Each says why the file
// is not what it is given as, in words that follow its name ("is a program, ..."), or nothing
// when it may be. An equipment file holds at least the records its count says; records after
// them are allowed (Save writes past the last unit). A count of 32768 or more is left to
// readCount, which refuses it. A program begins with an executable's
// header: "MZ", and "PE" and two zeros where the 32-bit value at byte 60 points.
[[nodiscard]] std::optional<std::string> whyNotAnEquipmentFile(ByteStore& file, long long size);
// An equipment file whose count says exactly the records it holds is no game executable; no
// header is asked of the executable, as tools and tests build tables without one.
[[nodiscard]] std::optional<std::string> whyNotAGameExecutable(ByteStore& file, long long size);
// Throw Failure, naming the file as `described` does, when the rule above refuses it.
void checkIsEquipmentFile(ByteStore& file, long long size, std::string_view described);
void checkIsGameExecutable(ByteStore& file, long long size, std::string_view described);

// Writes a count of 0 to 32767: the low value as a 16-bit integer at the count's offset (so
// the high byte becomes 0 for a moment), then the high byte.
void writeCount(ByteStore& file, int count);

// A name: the bytes from the record's start up to the first 0, at most 20 of them, each
// byte one character.
[[nodiscard]] std::string readUnitName(ByteStore& file, long long unit);
[[nodiscard]] std::string decodeName(const Record& record);
// Where a record's name ends: how many bytes it has before the first 0, at most 20.
[[nodiscard]] inline std::size_t nameLength(const Record& record) {
    const auto* const name = record.data() + field::kName;
    return static_cast<std::size_t>(std::find(name, name + kNameLength, std::uint8_t{0}) - name);
}

// The characters of a name: each must be one of the game's 8-bit character set, or the name
// cannot be stored as it reads. Fails naming the name, where it was typed (`where`, a box; may
// be empty) and the first character that is not.
void checkNameCharacters(std::string_view name, std::string_view where = {});
// A name that a record can hold as it reads: its characters as above, at most 20 of them, and
// no character 0, which would end it early. Fails naming the name and what is wrong.
void checkNameFits(std::string_view name, std::string_view where = {});

// The 20 name bytes of a text: zeros, then the text, then each byte 1 and the byte after it
// cleared (a byte 1 at the last place clears the class code too).
void encodeName(std::string_view name, Record& record);

[[nodiscard]] Record readRecord(ByteStore& file, long long unit);
// One byte per write, from offset 0 of the record to its end.
void writeRecord(ByteStore& file, long long unit, const Record& record);

// The cost the editor shows for a stored byte, and the byte a shown cost stores: the integer
// part of the cost / 12; nothing for a cost below 0 or above 3071.
[[nodiscard]] constexpr int shownCost(std::uint8_t stored) {
    return stored * kCostUnit;
}
[[nodiscard]] std::optional<std::uint8_t> storedCost(double cost);
// The same for a cost of plain digits, which readers of many cells take without the number
// rule: the integer part of the cost / 12, nothing above 3071.
[[nodiscard]] constexpr std::optional<std::uint8_t> storedWholeCost(unsigned cost) {
    if (cost > unsigned{kMaxCost})
        return std::nullopt;
    return static_cast<std::uint8_t>(cost / unsigned{kCostUnit});
}

} // namespace kavrell
