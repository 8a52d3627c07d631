// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_files.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"

#include <algorithm>

namespace kavrell::test {

Bytes unitRecord(const std::string& name, FieldBytes fields) {
    // Name bytes past kNameLength are dropped, and a shorter name leaves the rest of the record
    // zero.
    Bytes record(kRecordSize, 0);
    for (std::size_t i = 0; i < name.size() && i < static_cast<std::size_t>(kNameLength); ++i)
        record[field::kName + i] = static_cast<std::uint8_t>(name[i]);
    // Field bytes are written after the name, so a field at a name offset overwrites the name's
    // byte there.
    for (const auto& [offset, byte] : fields)
        record[offset] = byte;
    return record;
}

Bytes equipmentFile(int count, const std::vector<Bytes>& records) {
    MemoryBytes file;
    writeCount(file, count);
    Bytes bytes = file.bytes();
    for (const Bytes& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    // The programs refuse a file shorter than its count says, so the records not given are zeros.
    if (bytes.size() < static_cast<std::size_t>(recordOffset(count)))
        bytes.resize(static_cast<std::size_t>(recordOffset(count)), 0);
    return bytes;
}

Bytes namedUnits(int count) {
    std::vector<Bytes> records;
    for (int unit = 0; unit < count; ++unit)
        records.push_back(
            unitRecord("U" + std::to_string(unit), {{field::kClassCode, 1}, {field::kCost, 10}}));
    return equipmentFile(count, records);
}

Bytes gameWithSlots(const std::vector<Slot>& slots) {
    Bytes game(kTableEnd);
    // Each filler byte is (at * 7 + 3) mod 251, so byte 0 is 3 and byte 1 is 10; the table's slots
    // are then written over it.
    for (std::size_t at = 0; at < game.size(); ++at)
        game[at] = static_cast<std::uint8_t>((at * 7 + 3) % 251);
    MemoryBytes table(std::move(game));
    for (int slot = 1; slot <= kSlotCount; ++slot)
        writeSlot(table, tableSlotOffset(slot),
                  slot <= static_cast<int>(slots.size()) ? slots[slot - 1] : Slot{});
    return table.bytes();
}

Slot unitSlot(int unit) {
    return encodeSlot(unit);
}

Bytes gameWithLists(const std::vector<std::vector<int>>& lists) {
    std::vector<Slot> slots;
    for (const auto& list : lists) {
        for (int unit : list)
            slots.push_back(unitSlot(unit));
        // Each list ends with the terminator T, so an empty list takes one slot.
        slots.push_back(T);
    }
    return gameWithSlots(slots);
}

Bytes gameWithNumberedLists(const std::map<int, std::vector<int>>& lists) {
    std::vector<std::vector<int>> all(kListCount);
    for (const auto& [list, units] : lists)
        all[static_cast<std::size_t>(list - 1)] = units;
    return gameWithLists(all);
}

Bytes withExecutableHeader(Bytes bytes) {
    constexpr std::size_t kSignatureAt = 128;
    // The bytes grow to hold the four signature bytes at 128, and longer input keeps its length.
    bytes.resize(std::max(bytes.size(), kSignatureAt + 4));
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Bytes 60 to 63 hold the signature's offset as a 32-bit little-endian number: 128, 0, 0, 0.
    bytes[60] = kSignatureAt;
    bytes[61] = bytes[62] = bytes[63] = 0;
    for (std::size_t at = 0; at < 4; ++at)
        bytes[kSignatureAt + at] = static_cast<std::uint8_t>("PE\0\0"[at]);
    return bytes;
}

std::vector<std::vector<int>> fullTableLists() {
    std::vector<std::vector<int>> lists;
    for (int k = 1; k <= kListCount; ++k)
        lists.push_back({k, k + 1000});
    return lists;
}

std::vector<Slot> randomTable(std::mt19937& random) {
    std::uniform_int_distribution<int> unit(0, kMaxSlotUnit);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // At most kSlotCount - kListCount unit slots are placed, which leaves one slot per list for
    // its terminator, so the lists always fit.
    const int unitSlots = std::uniform_int_distribution<int>(0, kSlotCount - kListCount)(random);
    std::vector<int> lengths(kListCount, 0);
    for (int placed = 0; placed < unitSlots; ++placed)
        ++lengths[std::uniform_int_distribution<int>(0, kListCount - 1)(random)];
    std::vector<Slot> slots;
    for (int length : lengths) {
        for (int k = 0; k < length; ++k)
            slots.push_back(k % 5 == 4 ? Slot{0, 0} : unitSlot(unit(random)));
        // The terminator takes any random first byte, with kTerminatorByte as its second.
        slots.push_back({static_cast<std::uint8_t>(anyByte(random)), kTerminatorByte});
    }
    // The slots left up to kSlotCount are filled with unit slots.
    while (slots.size() < static_cast<std::size_t>(kSlotCount))
        slots.push_back(unitSlot(unit(random)));
    return slots;
}

Slot tableSlot(const Bytes& game, int slot) {
    const auto at = static_cast<std::size_t>(tableSlotOffset(slot));
    // at throws std::out_of_range when the game is too short to hold the slot.
    return Slot{game.at(at), game.at(at + 1)};
}

Bytes listFile(const std::vector<Slot>& slots) {
    MemoryBytes file;
    for (std::size_t k = 0; k < slots.size(); ++k)
        writeSlot(file, listSlotOffset(static_cast<long long>(k) + 1), slots[k]);
    return file.bytes();
}

} // namespace kavrell::test
