#pragma once

#include "window/window_model.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavrell {

class ChannelTable;

// The equipment file: a 16-bit little-endian count of unit records, then the records of
// 50 bytes each, unit 0 first.
inline constexpr int kRecordSize = 50;
inline constexpr int kFirstRecordOffset = 2;
inline constexpr int kNameLength = 20;

using Record = std::array<std::uint8_t, kRecordSize>;

// How a record byte is shown in its box and stored from it.
enum class FieldRule {
    Byte,      // the byte in decimal
    Cost,      // the byte times 12; stored as the integer part of the box / 12
    ClassCode, // the code in WART(15), its class text in WART(14)
    Constant,  // never shown; every save writes the constant
};

struct RecordField {
    int offset;
    ControlId box;
    FieldRule rule;
    bool frozen; // left alone by Read while "Freeze Stats" is checked
    std::string_view what;
    std::uint8_t constant = 0;
};

// Every record byte after the name, in offset order.
[[nodiscard]] std::span<const RecordField> recordFields();

// The class text of a class code; empty for codes without one.
[[nodiscard]] std::string_view classText(int code);

// File offset of the record of a unit number, in 32-bit arithmetic so that every 16-bit unit
// number has a place; a negative number gives an offset below 0, which every access refuses.
[[nodiscard]] constexpr long long recordOffset(long long unit) {
    return kFirstRecordOffset + static_cast<long long>(kRecordSize) * unit;
}

// The count from the header, formed in 16-bit arithmetic: a high byte of 128 or more fails.
[[nodiscard]] int readCount(ChannelTable& channels, int channel);

// A name: the bytes from the record's start up to the first 0, at most 20 of them.
[[nodiscard]] std::string readUnitName(ChannelTable& channels, int channel, long long unit);

// The 20 name bytes of a text: zeros, then the text, then each byte 1 and the byte after it
// cleared (a byte 1 at the last place clears the first byte of the class code).
void encodeName(std::string_view name, Record& record);

} // namespace kavrell
