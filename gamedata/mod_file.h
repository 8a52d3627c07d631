// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/equipment_file.h"
#include "gamedata/json_places.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// A mod: the changes a modder made to the game's two files, without any other byte of the game,
// kept as UTF-8 JSON text with one change a line. The same changes, as one mod wrote them into
// an installation, are what the record of applied mods keeps of it.

inline constexpr int kModVersion = 1;

// A field's stored bytes, 20 for the name, 1 for any other field, held in place: a mod of every
// unit holds a million of them.
class FieldBytes {
  public:
    FieldBytes() = default;
    // At most a name's bytes.
    explicit FieldBytes(ByteSpan bytes);

    [[nodiscard]] const std::uint8_t* begin() const { return bytes_.data(); }
    [[nodiscard]] const std::uint8_t* end() const { return bytes_.data() + size_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::uint8_t operator[](std::size_t at) const { return bytes_[at]; }
    // The bytes past the size are zeros, so that equal bytes compare equal whole.
    friend bool operator==(const FieldBytes&, const FieldBytes&) = default;

  private:
    std::array<std::uint8_t, kNameLength> bytes_{};
    std::uint8_t size_ = 0;
};

// A changed field of a unit: its stored bytes before and after, and the unit's name as the
// reader's context.
struct FieldChange {
    int unit = 0;
    std::string unitName;
    const RecordField* field = nullptr; // nullptr: the name
    FieldBytes before;
    FieldBytes after;
    int line = 0; // where the mod file holds it, for messages
};

// A unit the mod appends, whole: its number in the mod's changed file.
struct AppendedUnit {
    int unit = 0;
    Record record{};
    int line = 0;
};

// A unit added to a list or taken out of it, and the unit it follows in the list (nothing: at
// the list's start), so that an addition lands where the modder put it.
struct ListUnit {
    int unit = 0;
    std::optional<int> after;
    friend bool operator==(const ListUnit&, const ListUnit&) = default;
};

struct ListChange {
    int list = 0; // 1 to 168
    std::vector<ListUnit> added;
    std::vector<ListUnit> removed;
    int line = 0;
};

// The file a mod was made from: its size and checksum.
struct BaseFile {
    std::uint64_t size = 0;
    std::string checksum;
    friend bool operator==(const BaseFile&, const BaseFile&) = default;
};

struct ModEquipment {
    std::optional<BaseFile> base; // a record of what was written has none
    int units = 0;                // the units of the base: those numbered from here are appended
    std::vector<FieldChange> changes;
    std::vector<AppendedUnit> appended;
};

struct ModGame {
    std::optional<BaseFile> base;
    std::vector<ListChange> lists;
};

struct Mod {
    std::string name;
    std::string description;
    std::optional<ModEquipment> equipment;
    std::optional<ModGame> game;
};

// The checksum of a file's bytes as the mod file holds it: XXH3, 128 bits, in hexadecimal.
inline constexpr std::string_view kChecksumKey = "xxh128";
[[nodiscard]] std::string checksumOf(ByteSpan bytes);
[[nodiscard]] BaseFile baseFileOf(ByteSpan bytes);
// The same checksum of bytes given a piece at a time, in order.
class ChecksumInPieces {
  public:
    ChecksumInPieces();
    ~ChecksumInPieces();
    ChecksumInPieces(const ChecksumInPieces&) = delete;
    ChecksumInPieces& operator=(const ChecksumInPieces&) = delete;
    void add(ByteSpan bytes);
    [[nodiscard]] std::string text() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The mod as the text of its file.
[[nodiscard]] std::string modText(const Mod& mod);

// The same text written a part at a time, for a mod written as its changes are found: the start
// (up to the description), then `,\n  "equipment": ` and its section's text, then the end.
void appendModStart(std::string& out, const std::string& name, const std::string& description);
inline constexpr std::string_view kEquipmentSectionKey = ",\n  \"equipment\": ";
void appendModEnd(std::string& out);

// How a mod's changes are read: their usual lines taken without a JSON value for each member
// (see ChangeLines), anything else as values; or all as values, which the lines taken must give
// the same as.
enum class ChangeReading { TakingLines, ValuesOnly };

// Reads a mod file's text. Throws Failure naming `described`, the line and the key of the first
// thing that is not what the file's shape says: not JSON, another format or version, a key that
// is missing or unknown, a number out of its range, a size that cannot hold the units.
[[nodiscard]] Mod readMod(std::string_view text, const std::string& described,
                          ChangeReading reading = ChangeReading::TakingLines);

// The usual lines of a mod's changes, as modText and recordText write them, of a field other
// than the name, `{"unit":7,"name":"Tank","field":"Soft Attack","old":4,"new":9}`, taken while
// the JSON is read without a value for each of their members: a mod of every unit has a million.
// Any other line is left to the values. readEquipmentSection checks the lines taken as it checks
// the values, but refuses one that it would fail with ChangeLines::Refused, and no message: the
// text is then read again without taking lines, for the message to name what is wrong.
class ChangeLines : public JsonPlaces::ElementTaker {
  public:
    struct Line {
        int index = 0; // the element's number in its list
        int line = 0;
        int unit = 0;
        std::string_view name;
        std::string_view field;
        int before = 0;
        int after = 0;
    };
    struct Refused {};

    [[nodiscard]] bool takes(const JsonPlaces::Value& array) const override;
    [[nodiscard]] std::size_t take(const JsonPlaces::Value& array, std::string_view text, int index,
                                   int line) override;
    // The lines taken of a list of changes, in order.
    [[nodiscard]] std::span<const Line> of(const JsonPlaces::Value& array) const;

  private:
    // The lines of each list taken from, which lie together.
    struct Taken {
        const JsonPlaces::Value* array;
        std::size_t first;
        std::size_t end;
    };
    std::vector<Line> lines_;
    std::vector<Taken> taken_;
    std::string_view lastField_; // the field of the line taken last: most lines name the same
};

// What `read(ChangeLines*)` reads of a text with the usual change lines taken; anything wrong,
// with a line taken or elsewhere, is named by reading it again with none taken (nullptr).
template <typename Read> auto readTakingLines(ChangeReading reading, Read read) {
    if (reading == ChangeReading::ValuesOnly)
        return read(nullptr);
    try {
        ChangeLines taken;
        return read(&taken);
    } catch (const ChangeLines::Refused&) {
    } catch (const Failure&) {
    }
    return read(nullptr);
}

// The two sections of a mod file, which the record of applied mods shares, appended to `out`:
// each member on a line of its own, indented by `indent` spaces.
void appendEquipmentSection(std::string& out, const ModEquipment& equipment, int indent);
// The equipment section as appendEquipmentSection writes it, a change or an appended unit at a
// time: made with its start, given its changes, then its appended units, then ended. `out` may
// be emptied between the calls, once its text is written elsewhere.
class EquipmentSectionText {
  public:
    EquipmentSectionText(std::string& out, const std::optional<BaseFile>& base, int units,
                         int indent);
    void change(const FieldChange& change);
    void appended(const AppendedUnit& unit);
    void end();

  private:
    // Before a line of a list: `"key": [` for its first, the end of the line before for others.
    void startLine(std::string_view key, std::size_t& lines);
    // The changes' `]` once the appended units or the end come.
    void endChanges();

    std::string& out_;
    int indent_;
    std::size_t changes_ = 0;
    std::size_t appended_ = 0;
    bool changesEnded_ = false;
    const RecordField* plainCaption_ = nullptr;
};
void appendGameSection(std::string& out, const ModGame& game, int indent);
// About how many bytes a mod's text or a record of it takes, to make room for them at once.
[[nodiscard]] std::size_t textSizeOf(const Mod& mod);
// Reads them back, checked as readMod checks them; `withBase`: the base is required, else refused.
// The equipment's changes are those of `taken` where it took them.
[[nodiscard]] ModEquipment readEquipmentSection(const JsonPlaces& json,
                                                const JsonPlaces::Node& node, bool withBase,
                                                const ChangeLines* taken = nullptr);
[[nodiscard]] ModGame readGameSection(const JsonPlaces& json, const JsonPlaces::Node& node,
                                      bool withBase);

// A file's size and checksum as the mod file holds them (`{"size":..,"xxh128":".."}`), which the
// record of applied mods shares; read back checked.
void appendBaseFile(std::string& out, const BaseFile& base);
[[nodiscard]] BaseFile readBaseFile(const JsonPlaces& json, const JsonPlaces::Node& node);

// How a change is named in reports: `unit 12 "Panzer IV": Soft Attack 7 -> 9`,
// `Germany / Tank: +unit 655, -unit 4`.
[[nodiscard]] std::string fieldCaption(const FieldChange& change);
[[nodiscard]] std::string valueText(const RecordField* field, const FieldBytes& bytes);
[[nodiscard]] std::string changeLine(const FieldChange& change);
[[nodiscard]] std::string listChangeLine(const ListChange& change);

// The field a caption names ("Name" for the name, as nullptr), or nothing.
[[nodiscard]] std::optional<const RecordField*> fieldNamed(std::string_view caption);
// A unit's record in an equipment file's bytes, zeros for any part past the file's end.
[[nodiscard]] Record recordAt(ByteSpan file, int unit);
// The bytes of a field in a record.
[[nodiscard]] FieldBytes fieldBytes(const Record& record, const RecordField* field);
// The bytes of a unit's field in an equipment file's bytes, as fieldBytes(recordAt(...)) gives
// them, without a copy of the record.
[[nodiscard]] FieldBytes fieldBytesAt(ByteSpan file, int unit, const RecordField* field);
void setFieldBytes(Record& record, const RecordField* field, const FieldBytes& bytes);

} // namespace kavrell::data
