/*
 * Builds the byte images that the tests write to disk: equipment files made of 50-byte unit
 * records behind a two-byte count, game images with a table of two-byte slots at a fixed offset,
 * and list files of raw slots. gameWithLists turns lists of unit numbers into slots for
 * gameWithSlots, and tableSlot reads one slot back by its number.
 */
#include "game_files.h"

namespace kavrell::test {

namespace {

constexpr std::size_t kGameSize = 774176;
constexpr std::size_t kTable = 772936;

} // namespace

Bytes unitRecord(const std::string& name, FieldBytes fields) {
    // Names longer than 20 bytes are cut off. Each field offset must be below 50, since it indexes
    // the record directly.
    Bytes record(50, 0);
    for (std::size_t i = 0; i < name.size() && i < 20; ++i)
        record[i] = static_cast<std::uint8_t>(name[i]);
    for (const auto& [offset, byte] : fields)
        record[offset] = byte;
    return record;
}

Bytes equipmentFile(int count, const std::vector<Bytes>& records) {
    // The count is little-endian, so 400 gives the bytes 144 and 1. It is not checked against how
    // many records follow.
    Bytes file{static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
    for (const Bytes& record : records)
        file.insert(file.end(), record.begin(), record.end());
    return file;
}

Bytes namedUnits(int count) {
    std::vector<Bytes> records;
    for (int unit = 0; unit < count; ++unit)
        records.push_back(unitRecord("U" + std::to_string(unit), {{20, 1}, {41, 10}}));
    return equipmentFile(count, records);
}

Bytes gameWithSlots(const std::vector<SlotBytes>& slots) {
    Bytes game(kGameSize);
    // Every byte first gets a pattern that repeats every 251 bytes. Then the 1240-byte table (620
    // slots) is zeroed and the slots are written from its start.
    for (std::size_t at = 0; at < game.size(); ++at)
        game[at] = static_cast<std::uint8_t>((at * 7 + 3) % 251);
    for (std::size_t at = kTable; at < kTable + 1240; ++at)
        game[at] = 0;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        game[kTable + 2 * k] = slots[k].low;
        game[kTable + 2 * k + 1] = slots[k].high;
    }
    return game;
}

SlotBytes unitSlot(int unit) {
    return SlotBytes{static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)};
}

Bytes gameWithLists(const std::vector<std::vector<int>>& lists) {
    std::vector<SlotBytes> slots;
    for (const auto& list : lists) {
        for (int unit : list)
            slots.push_back(unitSlot(unit));
        slots.push_back(T);
    }
    return gameWithSlots(slots);
}

std::vector<std::vector<int>> fullTableLists() {
    std::vector<std::vector<int>> lists;
    // Each list takes three slots: two units and T. So the 168 lists fill 504 slots, and list 50
    // (units 50 and 1050) starts at slot 3*49+1 = 148.
    for (int k = 1; k <= 168; ++k)
        lists.push_back({k, k + 1000});
    return lists;
}

SlotBytes tableSlot(const Bytes& game, int slot) {
    // Slots are counted from 1, so slot 1 lies at kTable itself.
    const std::size_t at = kTable + 2 * static_cast<std::size_t>(slot - 1);
    return SlotBytes{game[at], game[at + 1]};
}

Bytes listFile(const std::vector<SlotBytes>& slots) {
    Bytes file;
    for (const SlotBytes& slot : slots) {
        file.push_back(slot.low);
        file.push_back(slot.high);
    }
    return file;
}

} // namespace kavrell::test
