// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/failure.h"
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <variant>

namespace kavrell::test {
namespace {

// The formats read and write bytes in memory exactly as the editors do on a channel.
TEST(Formats, RecordsCountsAndNamesInMemory) {
    // The count field says 308 records while only two are held, so any record after the second is
    // read from past the end of the bytes.
    MemoryBytes file(
        equipmentFile(308, {unitRecord("Zero"), unitRecord("Lancer", {{field::kCost, 25}})}));
    EXPECT_EQ(readCount(file), 308);
    EXPECT_EQ(readUnitName(file, 1), "Lancer");
    EXPECT_EQ(readRecord(file, 1)[field::kCost], 25);
    EXPECT_EQ(readUnitName(file, 5), "") << "past the end reads as zeros";

    // Writing record 307, the last one a count of 308 allows, grows the buffer so that it ends
    // exactly at recordOffset(308), the end of that record.
    Record record{};
    encodeName("Tiger", record);
    record[field::kClassCode] = 1;
    writeRecord(file, 307, record);
    EXPECT_EQ(file.bytes().size(), static_cast<std::size_t>(recordOffset(308)));
    EXPECT_EQ(decodeName(readRecord(file, 307)), "Tiger");
    // 257 is 256 + 1, so each of the first two bytes, where the count is kept, holds 1.
    writeCount(file, 257);
    EXPECT_EQ(file.bytes()[0], 1);
    EXPECT_EQ(file.bytes()[1], 1);
    EXPECT_THROW((void)file.readByte(-1), Failure);
}

// A copy is made at the first write that changes a byte, and only then.
TEST(Formats, CopyOnChangeCopiesOnlyForAChange) {
    // Each case runs on a fresh CopyOnChange over these three bytes. An empty expected value means
    // release hands back no copy, because no byte changed.
    const Bytes original{5, 0, 7};
    const struct {
        const char* name;
        void (*write)(CopyOnChange&);
        std::optional<Bytes> expected;
    } cases[] = {
        {"the bytes it holds",
         [](CopyOnChange& f) {
             f.writeBytes(0, Bytes{5, 0});
         },
         {}},
        {"one byte changed", [](CopyOnChange& f) { f.writeByte(2, 9); }, Bytes{5, 0, 9}},
        {"a zero past the end", [](CopyOnChange& f) { f.writeByte(4, 0); }, Bytes{5, 0, 7, 0, 0}},
        {"the count as it was", [](CopyOnChange& f) { writeCount(f, 5); }, {}},
        {"a changed byte read back, then a write that changes nothing",
         [](CopyOnChange& f) {
             // After the first write, reads come from the changed bytes: readByte(1) gives 3, not
             // the original 0. So byte 0 becomes 3 + 1 = 4, and the result is {4, 3, 7}.
             f.writeByte(1, 3);
             f.writeByte(0, static_cast<std::uint8_t>(f.readByte(1) + 1));
         },
         Bytes{4, 3, 7}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        CopyOnChange file(original);
        each.write(file);
        EXPECT_EQ(std::move(file).release(), each.expected);
    }
    CopyOnChange file(original);
    EXPECT_THROW(file.writeByte(-1, 0), Failure);
    EXPECT_EQ(file.readByte(7), 0) << "past the end reads as zeros";
}

// A stored cost is a twelfth of the shown one. 255 shows as 255 × 12 = 3060, and 100 stores as the
// integer part of 8.33, which is 8. A cost above kMaxCost or below zero gives no byte at all
// rather than being clamped.
TEST(Formats, CostsAndClassTexts) {
    EXPECT_EQ(shownCost(255), 3060);
    EXPECT_EQ(storedCost(100), 8);
    EXPECT_EQ(storedCost(kMaxCost), 255);
    EXPECT_EQ(storedCost(kMaxCost + 1), std::nullopt);
    EXPECT_EQ(storedCost(-1), std::nullopt);
    // Class code 1 reads as Tank, while codes 14 and 200 have no text and give an empty one.
    EXPECT_EQ(classText(1), "Tank");
    EXPECT_EQ(classText(14), "");
    EXPECT_EQ(classText(200), "");
}

// Finds a field by its exact caption. A caption with no field throws, so a mistyped case fails
// instead of quietly testing nothing.
const RecordField& fieldCaptioned(std::string_view caption) {
    for (const RecordField& field : recordFields())
        if (field.caption == caption)
            return field;
    throw std::logic_error("no field " + std::string(caption));
}

// What the editor's Save and kavrell-data's import store for the text of a box or a cell.
TEST(Formats, TheStoredByteOfAFieldsTextOrAMessageNamingTheField) {
    const struct {
        const char* caption;
        const char* text;
        std::variant<int, const char*> stored; // the byte, or the failure's message
    } cases[] = {
        {"Soft Attack", " 7 ", 7},
        {"Soft Attack", "12.5", 12}, // the number rule rounds half to even
        {"Soft Attack", "255.4", 255},
        {"Byte 39", "99", 99},
        {"Cost", "100", 8}, // the integer part of 100 / 12
        {"Cost", "3071", 255},
        {"Cost", "0036", 3}, // leading zeros read as the number rule reads them
        {"Cost", "11.9", 0},
        {"Soft Attack", "abc", "\"abc\" in Soft Attack is not a number"},
        {"Max ammo", "255.5", "\"255.5\" in Max ammo is out of the range 0 to 255"},
        {"Unit Type", "-1", "\"-1\" in Unit Type is out of the range 0 to 255"},
        {"Cost", "3072", "\"3072\" in Cost is out of the range 0 to 3071"},
        {"Cost", "-0.5", "\"-0.5\" in Cost is out of the range 0 to 3071"},
        {"Cost", "99999999999", "\"99999999999\" in Cost is out of the range 0 to 3071"},
        {"Cost", "1e3", "\"1e3\" in Cost is not a number"},
    };
    // A case holding an int expects that byte back. A case holding text expects a Failure with
    // exactly that message. 255.4 stores 255 while 255.5 fails, so a plain field takes text that
    // rounds into 0 to 255. Cost refuses -0.5 even though its twelfth would truncate to 0.
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.caption) + " " + each.text);
        const RecordField& field = fieldCaptioned(each.caption);
        if (const int* byte = std::get_if<int>(&each.stored)) {
            EXPECT_EQ(storedByte(field, each.text), *byte);
            continue;
        }
        try {
            (void)storedByte(field, each.text);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), std::get<const char*>(each.stored));
        }
    }
    // Cost shows its byte times twelve, so 25 gives 300. Soft Attack shows the byte unchanged.
    EXPECT_EQ(shownValue(fieldCaptioned("Cost"), 25), 300);
    EXPECT_EQ(shownValue(fieldCaptioned("Soft Attack"), 25), 25);
}

TEST(Formats, ListNumbersAndCaptions) {
    // Lists count from 1 at type 0 and country 0. Type 1 with country 4 is list 50, whose country
    // and type read back as Germany and Tank. The last type with the last country is the last
    // list.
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
    // A slot holds a low and a high byte: 300 = 44 + 1 × 256, and 255 + 255 × 256 = 65535.
    // Decoding allows a high byte up to 127, so kMaxSlotUnit is 255 + 127 × 256 = 32767, and a
    // high byte of 128 fails.
    EXPECT_EQ(encodeSlot(300), (Slot{44, 1}));
    EXPECT_EQ(slotValue(Slot{255, 255}), 65535) << "what the table holds, for the checks";
    EXPECT_EQ(decodeSlot(Slot{255, 127}), kMaxSlotUnit);
    EXPECT_THROW((void)decodeSlot(Slot{0, 128}), Failure);
    EXPECT_THROW((void)encodeSlot(kMaxSlotUnit + 1), Failure);
}

} // namespace
} // namespace kavrell::test
