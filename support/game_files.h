// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "temp_folder.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kavrell::test {

using FieldBytes = std::initializer_list<std::pair<int, std::uint8_t>>;

// A 50-byte unit record: the name's bytes from offset 0, then the given bytes at their
// record offsets.
[[nodiscard]] Bytes unitRecord(const std::string& name, FieldBytes fields = {});

// An equipment file: the 16-bit count, then the records one after another, and zero records
// up to the count.
[[nodiscard]] Bytes equipmentFile(int count, const std::vector<Bytes>& records);
// An equipment file whose count matches its records, each unit named "U<number>".
[[nodiscard]] Bytes namedUnits(int count);

inline constexpr Slot T = kTerminator;

// A game executable of filler bytes that ends with slot 620, whose table holds these slots from
// slot 1 on; the slots after them are zero slots.
[[nodiscard]] Bytes gameWithSlots(const std::vector<Slot>& slots);
// A game executable whose table holds these lists of unit numbers, each ended by 255, 255.
[[nodiscard]] Bytes gameWithLists(const std::vector<std::vector<int>>& lists);
// A game executable with all lists, empty but for the ones given by number (from 1).
[[nodiscard]] Bytes gameWithNumberedLists(const std::map<int, std::vector<int>>& lists);
// The bytes with an executable's header at their start: "MZ", and at byte 60 the place of the
// "PE" signature, byte 128.
[[nodiscard]] Bytes withExecutableHeader(Bytes bytes);
// 168 lists: list k holds the units k and k + 1000 (so every slot is distinct).
[[nodiscard]] std::vector<std::vector<int>> fullTableLists();

// A random valid table: 168 lists of random units (zero slots among them) that fit in the 620
// slots, terminators with any low byte, and a tail of slots that are not terminators.
[[nodiscard]] std::vector<Slot> randomTable(std::mt19937& random);

// The bytes of table slot j of a game executable.
[[nodiscard]] Slot tableSlot(const Bytes& game, int slot);

// A list file: the slots given, nothing else.
[[nodiscard]] Bytes listFile(const std::vector<Slot>& slots);
[[nodiscard]] Slot unitSlot(int unit);

} // namespace kavrell::test
