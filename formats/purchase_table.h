// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "byte_store.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell {

// The purchase-list table inside the game executable: 620 slots of two bytes, low byte first,
// holding the 168 lists (14 countries by 12 unit types) one after another, each ended by a
// terminator, a slot whose high byte is 255. The slots after the last list are the tail.
inline constexpr long long kTableOffset = 772936; // the low byte of slot 1
inline constexpr int kSlotCount = 620;
inline constexpr long long kTableEnd = kTableOffset + 2LL * kSlotCount; // just past slot 620
inline constexpr int kTypeCount = 12;
inline constexpr int kCountryCount = 14;
inline constexpr int kListCount = kTypeCount * kCountryCount;
// Refresh, adding and the join look at the first 200 slots of a list file and no further, so a
// list holds at most 199 units.
inline constexpr int kListWindow = 200;
inline constexpr int kMaxListUnits = kListWindow - 1;
inline constexpr std::uint8_t kTerminatorByte = 255;
// The highest unit number that a slot can hold.
inline constexpr int kMaxSlotUnit = 32767;

// How messages name the game executable, and where the game keeps it.
inline constexpr std::string_view kGameFile = "the game executable";
inline constexpr std::string_view kDefaultGamePath = "c:\\kv\\exe\\kavrell.exe";

struct Slot {
    std::uint8_t low = 0;
    std::uint8_t high = 0;

    [[nodiscard]] bool isTerminator() const { return high == kTerminatorByte; }
    // The form in which every terminator is written.
    [[nodiscard]] bool isFullTerminator() const { return isTerminator() && low == kTerminatorByte; }
    [[nodiscard]] bool isZero() const { return low == 0 && high == 0; }
    friend bool operator==(const Slot&, const Slot&) = default;
};

inline constexpr Slot kTerminator{kTerminatorByte, kTerminatorByte};

// Offset of the low byte of table slot j, j from 1 to 620.
[[nodiscard]] constexpr long long tableSlotOffset(int slot) {
    return kTableOffset + 2LL * (slot - 1);
}

// Offset of the low byte of slot k of a list file, k from 1.
[[nodiscard]] constexpr long long listSlotOffset(long long slot) {
    return 2 * (slot - 1);
}

// 1 + type index + 12 x country index: from 1 (Norway, Infantry) to 168 (Greece, Transport).
[[nodiscard]] constexpr int listNumber(int typeIndex, int countryIndex) {
    return 1 + typeIndex + kTypeCount * countryIndex;
}
[[nodiscard]] constexpr int typeOfList(int list) {
    return (list - 1) % kTypeCount;
}
[[nodiscard]] constexpr int countryOfList(int list) {
    return (list - 1) / kTypeCount;
}

// The captions of the unit types and the countries, by index.
inline constexpr std::array<std::string_view, kTypeCount> kTypeCaptions = {
    "Infantry", "Tank", "Recon",   "A-Tank",   "Artillery", "Anti Air",
    "Air Def",  "Fort", "Fighter", "Tac Bomb", "Lvl Bomb",  "Transport"};
inline constexpr std::array<std::string_view, kCountryCount> kCountryCaptions = {
    "Norway", "England", "Italy",      "Poland",   "Germany", "Belgium",   "France",
    "Soviet", "USA",     "Yugoslavia", "Rumunien", "Hungary", "Bulgarien", "Greece"};

// How the player names a list: its country and type, "Germany / Tank".
[[nodiscard]] std::string listTitle(int list);

// The name of a list's work file: its number in decimal, "50".
[[nodiscard]] std::string listFileName(int list);
// How messages name it: "list file 50".
[[nodiscard]] std::string listFileTitle(int list);

// A unit number as a slot: high byte the integer part of u / 256, low byte the rest. Fails
// for numbers that do not fit.
[[nodiscard]] Slot encodeSlot(double unit);

// The number a slot holds, high byte x 256 + low byte: 0 to 65535.
[[nodiscard]] constexpr int slotValue(Slot slot) {
    return slot.high * kByteValues + slot.low;
}

// Whether a number is one that a slot can hold as a unit: 0 to 32767.
[[nodiscard]] constexpr bool isSlotUnit(long long unit) {
    return unit >= 0 && unit <= kMaxSlotUnit;
}
// Whether a slot holds such a unit number (a high byte of 128 or more does not).
[[nodiscard]] constexpr bool holdsSlotUnit(Slot slot) {
    return isSlotUnit(slotValue(slot));
}

// The unit number of a slot as the editors read it, in 16-bit arithmetic: a slot above 32767
// (a high byte of 128 or more) fails.
[[nodiscard]] int decodeSlot(Slot slot);

// A slot at an offset, low byte first, one byte per access.
[[nodiscard]] Slot readSlot(ByteStore& bytes, long long offset);
void writeSlot(ByteStore& bytes, long long offset, Slot slot);

// The 620 slots of the table in the game executable, slot 1 first.
[[nodiscard]] std::vector<Slot> readTable(ByteStore& game);
// How many slots of a table are terminators: the game reads the first 168 lists.
[[nodiscard]] int terminatorCount(const std::vector<Slot>& table);

// A game executable too short to hold the whole table, in words that follow its name: "has 1000
// bytes and ends before the end of the purchase-list table at byte 774176"; nothing when it
// reaches the table's end.
[[nodiscard]] std::optional<std::string> whyTableIsCut(long long size);

// The rules of a list's slots, each in the one wording that the editor, import-lists, check
// and merge give it, after whatever names the list or slot.
// "200 units, but a list holds at most 199", or nothing for a list that may be kept.
[[nodiscard]] std::optional<std::string> whyListTooLong(std::size_t units);
// "\"x\" is not a unit number from 0 to 32767": `shown` is the number as its reader shows it.
[[nodiscard]] std::string notASlotUnit(std::string_view shown);
// "unit 700 is not in the equipment file, which has 500 units": `shown` is the number as its
// reader shows it, `file` names the file that lacks it.
[[nodiscard]] std::string unitNotInFile(std::string_view shown, int unitCount,
                                        std::string_view file);

} // namespace kavrell
