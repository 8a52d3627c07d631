// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/byte_source.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/failure.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

namespace kavrell::test {
namespace {

// The formats read and write bytes in memory exactly as the editors do on a channel.
TEST(Formats, RecordsCountsAndNamesInMemory) {
    MemoryBytes file(
        equipmentFile(308, {unitRecord("Zero"), unitRecord("Lancer", {{field::kCost, 25}})}));
    EXPECT_EQ(readCount(file), 308);
    EXPECT_EQ(readUnitName(file, 1), "Lancer");
    EXPECT_EQ(readRecord(file, 1)[field::kCost], 25);
    EXPECT_EQ(readUnitName(file, 5), "") << "past the end reads as zeros";

    Record record{};
    encodeName("Tiger", record);
    record[field::kClassCode] = 1;
    writeRecord(file, 307, record);
    EXPECT_EQ(file.bytes().size(), static_cast<std::size_t>(recordOffset(308)));
    EXPECT_EQ(decodeName(readRecord(file, 307)), "Tiger");
    writeCount(file, 257);
    EXPECT_EQ(file.bytes()[0], 1);
    EXPECT_EQ(file.bytes()[1], 1);
    EXPECT_THROW((void)file.readByte(-1), Failure);
}

TEST(Formats, CostsAndClassTexts) {
    EXPECT_EQ(shownCost(255), 3060);
    EXPECT_EQ(storedCost(100), 8);
    EXPECT_EQ(storedCost(kMaxCost), 255);
    EXPECT_EQ(storedCost(kMaxCost + 1), std::nullopt);
    EXPECT_EQ(storedCost(-1), std::nullopt);
    EXPECT_EQ(classText(1), "Tank");
    EXPECT_EQ(classText(14), "");
    EXPECT_EQ(classText(200), "");
}

TEST(Formats, ListNumbersAndCaptions) {
    EXPECT_EQ(listNumber(0, 0), 1);
    EXPECT_EQ(listNumber(1, 4), 50);
    EXPECT_EQ(listNumber(kTypeCount - 1, kCountryCount - 1), kListCount);
    EXPECT_EQ(kCountryCaptions[countryOfList(50)], "Germany");
    EXPECT_EQ(kTypeCaptions[typeOfList(50)], "Tank");
    EXPECT_EQ(kTypeCaptions[typeOfList(kListCount)], "Transport");
}

TEST(Formats, SlotsInMemory) {
    MemoryBytes game(gameWithSlots({unitSlot(300), T}));
    EXPECT_EQ(decodeSlot(readSlot(game, tableSlotOffset(1))), 300);
    EXPECT_TRUE(readSlot(game, tableSlotOffset(2)).isFullTerminator());
    EXPECT_EQ(encodeSlot(300), (Slot{44, 1}));
    EXPECT_THROW((void)decodeSlot(Slot{0, 128}), Failure);
    EXPECT_THROW((void)encodeSlot(kMaxSlotUnit + 1), Failure);
}

} // namespace
} // namespace kavrell::test
