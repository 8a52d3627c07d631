/*
 * Lays out a unit record of the equipment file: one table gives each field's byte offset, the
 * window box that shows it, how its byte is converted, whether Freeze Stats leaves it alone, and
 * its label; constant fields have no box and carry a fixed value. A second table names the Unit
 * Type codes. The readers take the unit count from the file's first two bytes, low byte first, and
 * a unit's name from the start of its record up to a zero byte. encodeName fills the name bytes of
 * a Record that is about to be written.
 */
#include "record_format.h"

#include "platform/channels.h"
#include "platform/charset.h"
#include "platform/convert.h"

namespace kavrell {

namespace {

// clang-format off
constexpr RecordField kFields[] = {
    {20, {"WART", 15}, FieldRule::ClassCode, false, "Unit Type"},
    {21, {"WART", 7},  FieldRule::Byte, true,  "Soft Attack"},
    {22, {"WART", 8},  FieldRule::Byte, true,  "Hard Attack"},
    {23, {"WART", 9},  FieldRule::Byte, true,  "Air Attack"},
    {24, {"WART", 10}, FieldRule::Byte, true,  "Naval Attack"},
    {25, {"WART", 11}, FieldRule::Byte, true,  "Ground DEF"},
    {26, {"WART", 12}, FieldRule::Byte, true,  "Air DEF"},
    {27, {"WART", 13}, FieldRule::Byte, true,  "Close DEF"},
    {28, {"TARtyp"},   FieldRule::Byte, false, "Target Type"},
    {29, {"WART", 16}, FieldRule::Byte, false, "Bombers' Special (first)"},
    {30, {"WART", 17}, FieldRule::Byte, false, "Bombers' Special (second)"},
    {31, {"WART", 6},  FieldRule::Byte, true,  "Initiative"},
    {32, {"WART", 5},  FieldRule::Byte, true,  "Range"},
    {33, {"WART", 4},  FieldRule::Byte, true,  "Spotting"},
    {34, {"LA"},       FieldRule::Byte, false, "Land/Air"},
    {35, {"WART", 18}, FieldRule::Byte, false, "Move"},
    {36, {"WART", 3},  FieldRule::Byte, true,  "Movement"},
    {37, {"WART", 2},  FieldRule::Byte, true,  "Max Fuel"},
    {38, {"WART", 1},  FieldRule::Byte, true,  "Max ammo"},
    {39, {},           FieldRule::Constant, false, "", 10},
    {40, {},           FieldRule::Constant, false, "", 6},
    {41, {"WART", 0},  FieldRule::Cost, true,  "Cost"},
    {42, {"IMnr"},     FieldRule::Byte, false, "Image"},
    {43, {},           FieldRule::Constant, false, "", 0},
    {44, {"AMnr"},     FieldRule::Byte, false, "Animation"},
    {45, {},           FieldRule::Constant, false, "", 0},
    {46, {"FIRSTM"},   FieldRule::Byte, false, "first month"},
    {47, {"FIRSTY"},   FieldRule::Byte, false, "first year"},
    {48, {"LASTY"},    FieldRule::Byte, false, "last year"},
    {49, {"TRop"},     FieldRule::Byte, false, "Transport"},
};

// Indexed by the Unit Type byte: code 1 shows "Tank". Code 14 has empty text.
constexpr std::string_view kClassTexts[] = {
    "Infantry", "Tank", "Recon", "A-Tank", "Artillery", "A-aircraft", "A-defense", "Bunker",
    "Fighter", "Tac Bomber", "Str Bomber", "Submarine", "Light Ship", "Heavy Ship", "",
    "Land Trans", "Air Trans", "Sea Trans"};
// clang-format on

} // namespace

std::span<const RecordField> recordFields() {
    return kFields;
}

std::string_view classText(int code) {
    // Negative codes or codes past the table give an empty view.
    if (code < 0 || code >= static_cast<int>(std::size(kClassTexts)))
        return {};
    return kClassTexts[code];
}

int readCount(ChannelTable& channels, int channel) {
    const int low = channels.readByte(channel, 0);
    const int high = channels.readByte(channel, 1);
    // Low byte 44 and high byte 1 give 1 * 256 + 44 = 300. Both the product and the sum pass
    // through checked16.
    return checked16(checked16(high * 256LL, "the unit count") + low, "the unit count");
}

std::string readUnitName(ChannelTable& channels, int channel, long long unit) {
    std::string name;
    const long long start = recordOffset(unit);
    // At most kNameLength bytes are read, stopping at the first zero, so a name that fills the
    // field has no zero after it.
    for (int r = 0; r < kNameLength; ++r) {
        const std::uint8_t byte = channels.readByte(channel, start + r);
        if (byte == 0)
            break;
        name += byteCharacter(byte);
    }
    return name;
}

void encodeName(std::string_view name, Record& record) {
    const std::vector<std::uint8_t> bytes = encodeText(name);
    for (int r = 0; r < kNameLength; ++r)
        record[r] = r < static_cast<int>(bytes.size()) ? bytes[r] : 0;
    // A byte of 1 is cleared together with the byte after it. The bytes A, 1, B become A, 0, 0,
    // and readUnitName then stops after A.
    for (int r = 0; r < kNameLength; ++r) {
        if (record[r] == 1) {
            record[r] = 0;
            record[r + 1] = 0;
        }
    }
}

} // namespace kavrell
