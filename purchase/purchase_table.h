#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrell {

class ChannelTable;
class WindowModel;

// The purchase-list table inside the game executable: 620 slots of two bytes, low byte first,
// holding the 168 lists (14 countries by 12 unit types) one after another, each ended by a
// terminator, a slot whose high byte is 255.
inline constexpr long long kTableOffset = 772936; // the low byte of slot 1
inline constexpr int kSlotCount = 620;
inline constexpr int kListCount = 168;
inline constexpr int kTypeCount = 12;
// Refresh, adding and the join look at the first 200 slots of a list file and no further.
inline constexpr int kListWindow = 200;
inline constexpr std::uint8_t kTerminatorByte = 255;

struct Slot {
    std::uint8_t low = 0;
    std::uint8_t high = 0;

    [[nodiscard]] bool isTerminator() const { return high == kTerminatorByte; }
    // The form in which the editors write every terminator.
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

// How messages name the game executable.
inline constexpr std::string_view kGameFile = "the game executable";

// The work file of a list: its number in decimal, in the current folder.
[[nodiscard]] std::string listFileName(int list);
// How messages name it: "list file 50".
[[nodiscard]] std::string listFileTitle(int list);

// 1 + type index + 12 x country index, from the selected options of Uopc and Upan.
[[nodiscard]] int currentListNumber(const WindowModel& window);

// A unit number as a slot: high byte the integer part of u / 256, low byte the rest. Fails
// for numbers that do not fit.
[[nodiscard]] Slot encodeSlot(double unit);

// A slot at an offset of a channel, low byte first, one byte per access.
[[nodiscard]] Slot readSlot(ChannelTable& channels, int channel, long long offset);
void writeSlot(ChannelTable& channels, int channel, long long offset, Slot slot);

// The unit number of a slot, in 16-bit arithmetic: a high byte of 128 or more fails.
[[nodiscard]] int decodeSlot(Slot slot);

} // namespace kavrell
