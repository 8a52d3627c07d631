// SPDX-License-Identifier: GPL-3.0-or-later
// The mod file: its text, written one change a line, and read back checked.
#include "gamedata/mod_file.h"

#include "formats/purchase_table.h"
#include "gamedata/json_text.h"
#include "platform/charset.h"
#include "platform/failure.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <span>
#include <stdexcept>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kavrell::data {

namespace {

using Node = JsonPlaces::Node;

constexpr std::string_view kModFormat = "kavrell-data mod";
constexpr std::string_view kNameCaption = "Name";
// Caps a base file's size at 2^40 bytes when it is read back, so the size fits a long long and
// converts to std::uint64_t without loss.
constexpr long long kLargestSize = 1LL << 40;
// A 128-bit hash written as two hexadecimal digits per byte takes 32 digits; checkChecksum refuses
// any other count.
constexpr std::size_t kChecksumDigits = 32;

// A name's bytes as text when they are the text and zeros after it, as the editor writes them;
// otherwise the 20 bytes themselves, so that no byte is lost.
void appendName(std::string& out, const FieldBytes& bytes) {
    // decodeName takes a whole Record, so the name's bytes are laid into a zeroed record first;
    // the name's own offset in a real record plays no part here.
    Record record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const std::string text = decodeName(record);
    Bytes again = encodeText(text);
    again.resize(kNameLength, 0);
    // Text is written only if decoding and encoding again gives back every byte. For example, a
    // name whose bytes after its terminating zero hold leftovers would come back as zeros, so it
    // is written as its numbers instead.
    if (std::ranges::equal(again, bytes)) {
        appendJsonText(out, text);
        return;
    }
    // The bytes form, e.g. [84,105,0,...], always holds as many numbers as the field has bytes;
    // readName accepts it only when there are exactly kNameLength of them.
    const char* separator = "[";
    for (const std::uint8_t byte : bytes) {
        out += separator;
        appendJsonNumber(out, byte);
        separator = ",";
    }
    // With no bytes the loop never ran and never wrote the opening bracket, so the whole empty
    // array is written here.
    out += bytes.empty() ? "[]" : "]";
}

// A null field stands for the unit's name, the one field of several bytes; every other field is
// one byte, written as the value shownValue makes of it.
void appendValue(std::string& out, const RecordField* field, const FieldBytes& bytes) {
    if (!field)
        appendName(out, bytes);
    else
        appendJsonNumber(out, shownValue(*field, bytes[0]));
}

void appendBase(std::string& out, const BaseFile& base) {
    out += "{\"size\":";
    // Gives {"size":N,"<checksum key>":"<digits>"}; readBase reads back exactly these two keys.
    appendJsonNumber(out, static_cast<long long>(base.size));
    out += ',';
    appendJsonKey(out, kChecksumKey);
    appendJsonText(out, base.checksum);
    out += '}';
}

// Each unit becomes {"unit":U,"after":A}, with null for A when the unit has no `after`, the form
// readListUnits reads back.
void appendListUnits(std::string& out, const std::vector<ListUnit>& units) {
    out += '[';
    for (std::size_t at = 0; at < units.size(); ++at) {
        // The comma goes before every element except the first, so no trailing comma is left.
        out += at == 0 ? "{\"unit\":" : ",{\"unit\":";
        appendJsonNumber(out, units[at].unit);
        out += ",\"after\":";
        if (units[at].after)
            appendJsonNumber(out, *units[at].after);
        else
            out += "null";
        out += '}';
    }
    out += ']';
}

// indent is never negative in the calls here, so the cast to size_t cannot wrap.
void appendSpaces(std::string& out, int indent) {
    out.append(static_cast<std::size_t>(indent), ' ');
}

// The longest name and caption a change's line is put together for in place.
constexpr std::size_t kLongestInPlace = 128;
// The most spaces a line is indented by in place, more than the record's 10.
constexpr int kDeepestInPlace = 32;

// The general form, which escapes the name and caption as JSON text needs. Keys come out as unit,
// name, field, old, new: the order the quick reader in ChangeLines::take expects.
void appendChange(std::string& out, const FieldChange& change) {
    out += "{\"unit\":";
    appendJsonNumber(out, change.unit);
    out += ",\"name\":";
    appendJsonText(out, change.unitName);
    out += ",\"field\":";
    // A null field is the name, written with the caption "Name", which fieldNamed maps back to
    // nullptr.
    appendJsonText(out, change.field ? change.field->caption : kNameCaption);
    out += ",\"old\":";
    appendValue(out, change.field, change.before);
    out += ",\"new\":";
    appendValue(out, change.field, change.after);
    out += '}';
}

// A change's line, indented and ended by `end`. The usual one, of a field of a unit whose name
// and caption need no escapes, is put together in place and appended at once, as a mod of every
// unit has a million; `plainCaption` is the field whose caption was last found plain.
void appendChangeLine(std::string& out, const FieldChange& change, int indent, std::string_view end,
                      const RecordField*& plainCaption) {
    // Falls back to the general path for the name (its value is text or a byte array, not one
    // number), for captions or names too long or indents too deep for the stack buffer, and for
    // any caption or name that would need escaping. Only the unit name is checked every time,
    // because a caption is remembered once found plain.
    const RecordField* field = change.field;
    if (!field || change.unitName.size() + field->caption.size() > kLongestInPlace ||
        indent > kDeepestInPlace || (field != plainCaption && !isPlainJsonText(field->caption)) ||
        !isPlainJsonText(change.unitName)) {
        appendSpaces(out, indent);
        appendChange(out, change);
        out += end;
        return;
    }
    // Later changes of this same field skip isPlainJsonText for the caption; a different field is
    // checked once and then becomes the remembered one.
    plainCaption = field;
    // Fixed text of 45 bytes plus three numbers of at most 11 characters each is 78 bytes; the 128
    // spare bytes hold that and a short `end`, with indent and name plus caption capped by the
    // constants above.
    char line[kDeepestInPlace + kLongestInPlace + 128];
    char* at = line;
    std::memset(at, ' ', static_cast<std::size_t>(indent));
    at += indent;
    const auto put = [&at](std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    // Twelve bytes of room is enough for any 32-bit int: ten digits and a sign.
    const auto number = [&at](int value) { at = std::to_chars(at, at + 12, value).ptr; };
    put("{\"unit\":");
    number(change.unit);
    put(",\"name\":\"");
    put(change.unitName);
    put("\",\"field\":\"");
    put(field->caption);
    put("\",\"old\":");
    number(shownValue(*field, change.before[0]));
    put(",\"new\":");
    number(shownValue(*field, change.after[0]));
    put("}");
    put(end);
    // One append for the whole line, rather than a dozen small ones that could each check the
    // string's capacity.
    out.append(line, at);
}

void appendAppended(std::string& out, const AppendedUnit& unit) {
    out += "{\"unit\":";
    appendJsonNumber(out, unit.unit);
    out += ',';
    appendJsonKey(out, kNameCaption);
    appendValue(out, nullptr, fieldBytes(unit.record, nullptr));
    for (const RecordField& field : recordFields()) {
        out += ',';
        appendJsonKey(out, field.caption);
        appendJsonNumber(out,
                         shownValue(field, unit.record[static_cast<std::size_t>(field.offset)]));
    }
    out += '}';
}

void appendListChange(std::string& out, const ListChange& change) {
    out += "{\"list\":";
    appendJsonNumber(out, change.list);
    out += ",\"country\":";
    // Country and type are both derived from the list number; they are written so a reader sees
    // which list it is, and readListChange refuses them if they do not match the number.
    appendJsonText(out, kCountryCaptions[countryOfList(change.list)]);
    out += ",\"type\":";
    appendJsonText(out, kTypeCaptions[typeOfList(change.list)]);
    out += ",\"added\":";
    appendListUnits(out, change.added);
    out += ",\"removed\":";
    appendListUnits(out, change.removed);
    out += '}';
}

// `"key": [` and its elements one a line, then `]`: `appendLine(out, element, indent, end)`
// appends an element's line, indented and ended by `end`.
template <typename Element, typename AppendLine>
void appendLines(std::string& out, std::string_view key, const std::vector<Element>& elements,
                 int indent, AppendLine appendLine) {
    // Gives `"key": []` when empty; otherwise each element on its own line, two spaces deeper,
    // with commas between, and the closing bracket back at `indent`.
    appendSpaces(out, indent);
    appendJsonText(out, key);
    if (elements.empty()) {
        out += ": []";
        return;
    }
    out += ": [\n";
    for (std::size_t at = 0; at < elements.size(); ++at)
        appendLine(out, elements[at], indent + 2, at + 1 < elements.size() ? ",\n" : "\n");
    appendSpaces(out, indent);
    out += ']';
}

// A list with no lines is `"key": []`; one with lines ends with its `]` on a line of its own.
void endLines(std::string& out, std::string_view key, std::size_t lines, int indent) {
    // Pairs with EquipmentSectionText::startLine: when no element ever opened the list, the whole
    // empty list is written here; otherwise only the last line's newline and the closing bracket
    // are added.
    if (lines == 0) {
        appendSpaces(out, indent);
        appendJsonText(out, key);
        out += ": []";
        return;
    }
    out += '\n';
    appendSpaces(out, indent);
    out += ']';
}

// The line of an element that `appendElement` appends.
template <typename AppendElement> auto lineOf(AppendElement appendElement) {
    // Turns a one-element appender such as appendListChange into the line appender appendLines
    // calls: indent, then element, then the separator or newline it is given.
    return
        [appendElement](std::string& out, const auto& element, int indent, std::string_view end) {
            appendSpaces(out, indent);
            appendElement(out, element);
            out += end;
        };
}

// `"key": ` on its line, indented.
void appendMemberKey(std::string& out, std::string_view key, int indent) {
    // Leaves the line open after `": "` so the caller appends the value and its own separator.
    appendSpaces(out, indent);
    appendJsonText(out, key);
    out += ": ";
}

// Reading back.

void checkChecksum(const JsonPlaces& json, const Node& node) {
    // Only lowercase hexadecimal is accepted, matching what checksumText writes; for example,
    // "ABC..." in capitals fails even with 32 digits.
    const std::string digits = json.text(node);
    if (digits.size() != kChecksumDigits || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        json.fail(node, "\"" + digits + "\" is not a checksum of " +
                            std::to_string(kChecksumDigits) + " hexadecimal digits");
}

BaseFile readBase(const JsonPlaces& json, const Node& node) {
    // checkObject is given the keys allowed here; both are then fetched with member, so each must
    // be present.
    json.checkObject(node, {"size", kChecksumKey});
    const Node checksum = json.member(node, kChecksumKey);
    checkChecksum(json, checksum);
    // A size outside 0..2^40 fails at the size node, so the cast to std::uint64_t never sees a
    // negative value.
    return {static_cast<std::uint64_t>(json.integer(json.member(node, "size"), 0, kLargestSize)),
            json.text(checksum)};
}

FieldBytes readName(const JsonPlaces& json, const Node& node) {
    // Two forms are accepted, matching appendName: an array of exactly kNameLength byte values
    // from 0 to 255, or text in the game's character set.
    if (node.value->isArray()) {
        const std::vector<Node> bytes = json.elements(node);
        if (bytes.size() != static_cast<std::size_t>(kNameLength))
            json.fail(node, "a name given as bytes has " + std::to_string(kNameLength) +
                                " of them, not " + std::to_string(bytes.size()));
        Bytes name;
        for (const Node& byte : bytes)
            name.push_back(static_cast<std::uint8_t>(json.integer(byte, 0, 255)));
        return FieldBytes(name);
    }
    const std::string text = json.text(node);
    // A character the game's set cannot hold is reported by name before encoding, so the failure
    // says which character it was.
    if (const std::optional<std::string> character = firstCharacterNotHeld(text))
        json.fail(node, "the game's character set has no " + *character);
    Bytes name = encodeText(text);
    // Measured after encoding, in bytes, then padded with zeros up to kNameLength; a name of
    // exactly kNameLength bytes has no terminating zero.
    if (name.size() > static_cast<std::size_t>(kNameLength))
        json.fail(node, "a name holds at most " + std::to_string(kNameLength) + " characters");
    name.resize(kNameLength, 0);
    return FieldBytes(name);
}

// Callers pass values already checked to 0..255, so the cast keeps the value; FieldBytes copies
// the byte out of the local before it goes away.
FieldBytes oneByte(long long value) {
    const auto byte = static_cast<std::uint8_t>(value);
    return FieldBytes(ByteSpan(&byte, 1));
}

FieldBytes readValue(const JsonPlaces& json, const Node& node, const RecordField* field) {
    if (!field)
        return readName(json, node);
    // Fields other than costs store their shown value unchanged, in one byte.
    if (field->rule != FieldRule::Cost)
        return oneByte(json.integer(node, 0, 255));
    // The highest cost accepted is the shown form of stored byte 255. A shown cost must divide
    // evenly by kCostUnit; for instance 3 * kCostUnit is stored as the byte 3.
    const long long cost = json.integer(node, 0, shownCost(255));
    if (cost % kCostUnit != 0)
        json.fail(node, std::to_string(cost) +
                            " is not a cost the file can hold: costs are "
                            "stored as multiples of " +
                            std::to_string(kCostUnit));
    return oneByte(cost / kCostUnit);
}

// The field a caption names, the one before kept: the changes of a mod mostly name few fields.
struct FieldsNamed {
    std::string_view caption;
    const RecordField* field = nullptr;
    bool found = false;
};

// Looks a caption up only when it differs from the last one found. A name caption is cached too,
// with a null field and `found` true, so `found` rather than the pointer says whether the cache
// holds anything.
const RecordField* readField(const JsonPlaces& json, const Node& node, FieldsNamed& last) {
    const std::string caption = json.text(node);
    if (!last.found || caption != last.caption) {
        const std::optional<const RecordField*> field = fieldNamed(caption);
        if (!field)
            json.fail(node, "\"" + caption + "\" is no field of a unit");
        // The cached caption views the parsed value's text, not the local string about to go away,
        // so it stays valid as long as the JSON does.
        last = {node.value->text(), *field, true};
    }
    return last.field;
}

// A change's members in the order of their keys, when it has those five and no other.
constexpr std::array<std::string_view, 5> kChangeKeys = {"field", "name", "new", "old", "unit"};

FieldChange readChange(const JsonPlaces& json, const Node& node, int units, FieldsNamed& fields) {
    // The usual change is taken member by member in place; any other goes through the checks
    // that name what is wrong with it, in the same order.
    const auto members = node.value->children();
    // The fast case needs exactly five children whose keys, in the order the parser gives them,
    // match kChangeKeys one for one. Anything else, such as a sixth key or a missing one, goes
    // through checkObject, which reports what is wrong.
    const bool usual = node.value->isObject() && members.size() == kChangeKeys.size() &&
                       std::equal(members.begin(), members.end(), kChangeKeys.begin(),
                                  [](const JsonPlaces::Value* member, std::string_view key) {
                                      return member->key == key;
                                  });
    if (!usual)
        json.checkObject(node, {"unit", "name", "field", "old", "new"});
    const auto member = [&](std::size_t at) {
        // In the fast case the child is taken by its position in kChangeKeys: 0 field, 1 name, 2
        // new, 3 old, 4 unit.
        return usual ? Node{members[at]} : json.member(node, kChangeKeys[at]);
    };
    FieldChange change;
    // A unit must be below the count of the base's units, so a change can never name an appended
    // unit.
    change.unit = static_cast<int>(json.integer(member(4), 0, units - 1));
    change.unitName = json.text(member(1));
    // The field is read before either value because readValue needs it to tell a name from a byte
    // and a cost from a plain byte.
    change.field = readField(json, member(0), fields);
    change.before = readValue(json, member(3), change.field);
    const Node after = member(2);
    change.after = readValue(json, after, change.field);
    change.line = json.lineOf(node);
    // A change that leaves the value as it was is refused, with the failure pointing at the new
    // value.
    if (change.before == change.after)
        json.fail(after, "the old and the new value are the same");
    return change;
}

// The stored byte of a field's shown value, where readValue takes it; otherwise refused.
std::uint8_t storedByteOfLine(const RecordField& field, int shown) {
    // Mirrors readValue's limits. A line's numbers are never negative (LineSteps::number reads no
    // sign), so only the upper bounds and the cost's divisibility need checking.
    if (field.rule != FieldRule::Cost) {
        if (shown > 255)
            throw ChangeLines::Refused{};
        return static_cast<std::uint8_t>(shown);
    }
    if (shown > shownCost(255) || shown % kCostUnit != 0)
        throw ChangeLines::Refused{};
    return static_cast<std::uint8_t>(shown / kCostUnit);
}

// A change of a line taken, checked as readChange checks a change's values: refused wherever
// readChange would fail.
FieldChange changeOfLine(const ChangeLines::Line& line, int units, FieldsNamed& fields) {
    // Refused rather than failed: a quick line has no Node for json.fail to point at. The unit is
    // never negative, since the line holds digits only.
    if (line.unit >= units)
        throw ChangeLines::Refused{};
    if (!fields.found || line.field != fields.caption) {
        const std::optional<const RecordField*> field = fieldNamed(line.field);
        if (!field)
            throw ChangeLines::Refused{};
        // line.field views the mod text itself, so the cache stays valid while that text lives, as
        // with readField.
        fields = {line.field, *field, true};
    }
    // A name change is never taken as a quick line by appendChangeLine's form, but a line with the
    // caption "Name" could still be, so it is refused here.
    if (!fields.field) // the name, whose values are no numbers
        throw ChangeLines::Refused{};
    const std::uint8_t before = storedByteOfLine(*fields.field, line.before);
    const std::uint8_t after = storedByteOfLine(*fields.field, line.after);
    // Compared as stored bytes, the same test readChange makes of its FieldBytes.
    if (before == after)
        throw ChangeLines::Refused{};
    return {line.unit,
            std::string(line.name),
            fields.field,
            FieldBytes(ByteSpan(&before, 1)),
            FieldBytes(ByteSpan(&after, 1)),
            line.line};
}

// Steps through a change's line as modText writes it; each step false where the line is
// otherwise.
class LineSteps {
  public:
    explicit LineSteps(std::string_view text)
        : first_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

    // Of a size known when compiled, for the comparison to be a few instructions.
    template <std::size_t N> bool literal(const char (&expected)[N]) {
        constexpr std::size_t size = N - 1;
        // N - 1 drops the string literal's terminating zero. Nothing is consumed when the text
        // does not match.
        if (static_cast<std::size_t>(end_ - at_) < size || std::memcmp(at_, expected, size) != 0)
            return false;
        at_ += size;
        return true;
    }

    // A whole number of at most nine digits, as the quick reader reads one.
    bool number(int& value) {
        const char* first = at_;
        value = 0;
        // Casting to unsigned sends characters below '0' far above 9, so a single comparison with
        // 10 tests for a digit.
        const auto digit = [this] { return static_cast<unsigned>(*at_ - '0'); };
        // Stops after nine digits, so the value never overflows an int; nine digits is at most
        // 999,999,999.
        while (at_ != end_ && digit() < 10 && at_ - first < 9) {
            value = value * 10 + static_cast<int>(digit());
            ++at_;
        }
        const std::ptrdiff_t digits = at_ - first;
        // Fails on no digits, on a leading zero as in "07" (a lone "0" is fine), and on a tenth
        // digit such as the 0 of "1234567890". at_ == end_ is tested first, so the end is never
        // read.
        return digits > 0 && (*first != '0' || digits == 1) && (at_ == end_ || digit() >= 10);
    }

    // A text's bytes after its opening quote, as they are, and its closing quote; `likely`, a
    // text found plain before, is compared first.
    bool text(std::string_view& text, std::string_view likely = {}) {
        // Remaining length must be more than likely's, so that at_[likely.size()], the closing
        // quote, lies inside the text.
        if (!likely.empty() && static_cast<std::size_t>(end_ - at_) > likely.size() &&
            std::memcmp(at_, likely.data(), likely.size()) == 0 && at_[likely.size()] == '"') {
            text = std::string_view(at_, likely.size());
            at_ += likely.size() + 1;
            return true;
        }
        // plainTextLength returns npos for text it does not judge plain, such as text with
        // escapes; then the step fails and the whole line is left to the full reader.
        const std::size_t length = JsonPlaces::plainTextLength(
            std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
        if (length == std::string_view::npos)
            return false;
        text = std::string_view(at_, length);
        // Skips the closing quote as well as the text's bytes.
        at_ += length + 1;
        return true;
    }

    // Bytes consumed since construction, which ChangeLines::take returns as the length of the line
    // it took.
    [[nodiscard]] std::size_t taken() const { return static_cast<std::size_t>(at_ - first_); }

  private:
    const char* first_;
    const char* at_;
    const char* end_;
};

AppendedUnit readAppended(const JsonPlaces& json, const Node& node, int number) {
    if (!node.value->isObject())
        json.fail(node, "an object {...} belongs here");
    // The record starts as newRecord() and every field given overwrites its part of it; the unit's
    // number is where it must stand after the base's units.
    AppendedUnit unit{number, newRecord(), json.lineOf(node)};
    const Node given = json.member(node, "unit");
    // Checked against the expected number with kMaxCount as the range, so a number in range but
    // out of sequence gets the message that says which number was due.
    if (json.integer(given, 0, kMaxCount) != number)
        json.fail(given, "appended units are numbered on from the base's units: this one is " +
                             std::to_string(number));
    for (const JsonPlaces::Value* value : node.value->children()) {
        if (value->key == "unit")
            continue;
        const Node member{value};
        // Any key other than "unit" must name a field, and "Name" maps to the null field, so the
        // name is read by readName like any other value.
        const std::optional<const RecordField*> field = fieldNamed(value->key);
        if (!field)
            json.fail(member, "no such field of a unit");
        setFieldBytes(unit.record, *field, readValue(json, member, *field));
    }
    // Every field is given: an appended unit is whole.
    (void)json.member(node, kNameCaption);
    // member is called on each caption only to make sure it is present, so a unit with any field
    // missing fails.
    for (const RecordField& field : recordFields())
        (void)json.member(node, field.caption);
    return unit;
}

std::vector<ListUnit> readListUnits(const JsonPlaces& json, const Node& node) {
    std::vector<ListUnit> units;
    for (const Node& element : json.elements(node)) {
        json.checkObject(element, {"unit", "after"});
        ListUnit unit{static_cast<int>(json.integer(json.member(element, "unit"), 0, kMaxSlotUnit)),
                      std::nullopt};
        const Node after = json.member(element, "after");
        // A null `after` leaves std::nullopt; any other value must be an integer from 0 to
        // kMaxSlotUnit.
        if (!after.value->isNull())
            unit.after = static_cast<int>(json.integer(after, 0, kMaxSlotUnit));
        units.push_back(unit);
    }
    return units;
}

ListChange readListChange(const JsonPlaces& json, const Node& node) {
    json.checkObject(node, {"list", "country", "type", "added", "removed"});
    ListChange change;
    // List numbers run from 1 to kListCount, not from 0.
    change.list = static_cast<int>(json.integer(json.member(node, "list"), 1, kListCount));
    const Node country = json.member(node, "country");
    if (json.text(country) != kCountryCaptions[countryOfList(change.list)])
        json.fail(country, "list " + std::to_string(change.list) + " is " + listTitle(change.list) +
                               ", not a list of " + json.text(country));
    const Node type = json.member(node, "type");
    if (json.text(type) != kTypeCaptions[typeOfList(change.list)])
        json.fail(type, "list " + std::to_string(change.list) + " is " + listTitle(change.list) +
                            ", not a list of type " + json.text(type));
    change.added = readListUnits(json, json.member(node, "added"));
    change.removed = readListUnits(json, json.member(node, "removed"));
    change.line = json.lineOf(node);
    return change;
}

std::optional<BaseFile> readBaseIf(const JsonPlaces& json, const Node& node, bool withBase) {
    const std::optional<Node> base = json.optionalMember(node, "base");
    // A present base is read only when withBase is set; when it is not, the same key is refused if
    // present.
    if (withBase)
        return readBase(json, json.member(node, "base"));
    if (base)
        json.fail(*base, "no such key belongs here");
    return std::nullopt;
}

} // namespace

bool ChangeLines::takes(const JsonPlaces::Value& array) const {
    // Only the "changes" array inside "equipment" is offered to take, since the change lines of
    // that array are the only lines it knows.
    return array.key == "changes" && array.parent && array.parent->key == "equipment";
}

std::size_t ChangeLines::take(const JsonPlaces::Value& array, std::string_view text, int index,
                              int line) {
    // The index and line number come from the caller and tie the line back to its place among the
    // array's elements.
    Line taken{index, line, 0, {}, {}, 0, 0};
    LineSteps steps(text);
    // The exact sequence of text appendChangeLine writes in place. Any difference, such as a
    // space, another key order or an escaped character, returns 0 and leaves the line to the full
    // reader.
    if (!(steps.literal("{\"unit\":") && steps.number(taken.unit) &&
          steps.literal(",\"name\":\"") && steps.text(taken.name) &&
          steps.literal(",\"field\":\"") && steps.text(taken.field, lastField_) &&
          steps.literal(",\"old\":") && steps.number(taken.before) && steps.literal(",\"new\":") &&
          steps.number(taken.after) && steps.literal("}")))
        return 0;
    // Lines of one array are kept as one run [first, end) in lines_. A new run starts when the
    // array differs from the last run's.
    if (taken_.empty() || taken_.back().array != &array) {
        // Room at once for as many lines as the rest of the text could hold, of which only
        // those taken are ever touched: grown step by step, the lines of a mod of every unit
        // would be copied again and again, into memory each time new.
        constexpr std::size_t kShortestLine = 48;
        // With 48 bytes as the shortest line, for example 4,800,000 bytes left of the text reserve
        // room for 100,000 more lines.
        lines_.reserve(lines_.size() + text.size() / kShortestLine);
        taken_.push_back({&array, lines_.size(), lines_.size()});
    }
    lines_.push_back(taken);
    // Each taken line extends the current run to the lines taken so far.
    taken_.back().end = lines_.size();
    // The field just read views the text, so lastField_ stays valid as the `likely` caption for
    // the next line as long as that text lives.
    lastField_ = taken.field;
    return steps.taken();
}

std::span<const ChangeLines::Line> ChangeLines::of(const JsonPlaces::Value& array) const {
    // Gives the first run recorded for the array, or an empty span when none of its lines were
    // taken.
    for (const Taken& taken : taken_)
        if (taken.array == &array)
            return std::span(lines_).subspan(taken.first, taken.end - taken.first);
    return {};
}

namespace {

std::string checksumText(const XXH128_hash_t& hash) {
    XXH128_canonical_t canonical;
    // The canonical form writes the 128-bit hash big-endian, so the digits read the same on any
    // machine.
    XXH128_canonicalFromHash(&canonical, hash);
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Sixteen bytes, high nibble first, give the 32 lowercase digits checkChecksum expects.
    for (const unsigned char byte : canonical.digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

} // namespace

std::string checksumOf(ByteSpan bytes) {
    return checksumText(XXH3_128bits(bytes.data(), bytes.size()));
}

struct ChecksumInPieces::State {
    // XXH3_createState can return null; the constructor turns that into std::bad_alloc. The
    // deleter frees the state with the library's own function.
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> hash{XXH3_createState(),
                                                                  &XXH3_freeState};
};

ChecksumInPieces::ChecksumInPieces() : state_(std::make_unique<State>()) {
    if (!state_->hash)
        throw std::bad_alloc();
    // A new state must be reset before the first update; this starts the hash with no seed.
    XXH3_128bits_reset(state_->hash.get());
}

ChecksumInPieces::~ChecksumInPieces() = default;

void ChecksumInPieces::add(ByteSpan bytes) {
    // Pieces may be added in any sizes; in order, they give the same checksum as checksumOf of all
    // the bytes at once.
    XXH3_128bits_update(state_->hash.get(), bytes.data(), bytes.size());
}

std::string ChecksumInPieces::text() const {
    // Digesting does not end the state, so more pieces can still be added after text is read.
    return checksumText(XXH3_128bits_digest(state_->hash.get()));
}

BaseFile baseFileOf(ByteSpan bytes) {
    return {bytes.size(), checksumOf(bytes)};
}

std::optional<const RecordField*> fieldNamed(std::string_view caption) {
    // Three outcomes: nullptr inside the optional means the name, a pointer means a one-byte
    // field, and std::nullopt means no such caption.
    if (caption == kNameCaption)
        return nullptr;
    for (const RecordField& field : recordFields())
        if (field.caption == caption)
            return &field;
    return std::nullopt;
}

FieldBytes::FieldBytes(ByteSpan bytes) : size_(static_cast<std::uint8_t>(bytes.size())) {
    // The storage holds a name's bytes, the largest field; the check comes before copying, so the
    // stored size is only kept for a size that fits.
    if (bytes.size() > bytes_.size())
        throw std::logic_error("a field's bytes are more than a name's");
    if (bytes.size() == 1) // most fields: one byte, without a call to copy it
        bytes_[0] = bytes[0];
    else
        std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

Record recordAt(ByteSpan file, int unit) {
    Record record{};
    const auto at = static_cast<std::size_t>(recordOffset(unit));
    // A record that starts at or past the end of the file stays all zeros; one cut off by the end
    // keeps the bytes there and zeros after.
    if (at < file.size())
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(record.size(), file.size() - at), record.begin());
    return record;
}

FieldBytes fieldBytes(const Record& record, const RecordField* field) {
    if (!field)
        return FieldBytes(std::span(record).subspan(field::kName, kNameLength));
    return FieldBytes(std::span(record).subspan(static_cast<std::size_t>(field->offset), 1));
}

FieldBytes fieldBytesAt(ByteSpan file, int unit, const RecordField* field) {
    const auto at =
        static_cast<std::size_t>(recordOffset(unit) + (field ? field->offset : field::kName));
    const std::size_t size = field ? 1 : kNameLength;
    // A field reaching past the end goes through recordAt, so the missing bytes read as zeros
    // rather than past the span.
    if (at + size > file.size())
        return fieldBytes(recordAt(file, unit), field); // zeros for the part past the end
    return FieldBytes(file.subspan(at, size));
}

void setFieldBytes(Record& record, const RecordField* field, const FieldBytes& bytes) {
    // Copies as many bytes as the FieldBytes holds, at the field's offset, or at the name's offset
    // for the null field.
    std::copy(bytes.begin(), bytes.end(), record.begin() + (field ? field->offset : field::kName));
}

std::string fieldCaption(const FieldChange& change) {
    return std::string(change.field ? change.field->caption : kNameCaption);
}

std::string valueText(const RecordField* field, const FieldBytes& bytes) {
    std::string text;
    appendValue(text, field, bytes);
    return text;
}

std::string changeLine(const FieldChange& change) {
    // Appended in place: a mod of every unit prints a line for each.
    std::string line = "unit ";
    appendJsonNumber(line, change.unit);
    line += " \"";
    line += change.unitName;
    line += "\": ";
    line += change.field ? change.field->caption : kNameCaption;
    line += ' ';
    appendValue(line, change.field, change.before);
    line += " -> ";
    appendValue(line, change.field, change.after);
    return line;
}

std::string listChangeLine(const ListChange& change) {
    // For example `<list title>: +unit 5, +unit 9, -unit 2`: additions first, then removals, the
    // first after a space and the rest after commas.
    std::string line = listTitle(change.list) + ":";
    const char* separator = " ";
    for (const auto& [units, sign] : {std::pair{&change.added, "+"}, {&change.removed, "-"}})
        for (const ListUnit& unit : *units) {
            line += separator + std::string(sign) + "unit " + std::to_string(unit.unit);
            separator = ", ";
        }
    return line;
}

std::size_t textSizeOf(const Mod& mod) {
    // About a hundred bytes a change's line, 800 an appended unit's, 50 a list's.
    std::size_t size = 1024 + mod.name.size() + mod.description.size();
    if (mod.equipment)
        size += 128 * mod.equipment->changes.size() + 1024 * mod.equipment->appended.size();
    if (mod.game)
        for (const ListChange& list : mod.game->lists)
            size += 256 + 32 * (list.added.size() + list.removed.size());
    return size;
}

EquipmentSectionText::EquipmentSectionText(std::string& out, const std::optional<BaseFile>& base,
                                           int units, int indent)
    : out_(out), indent_(indent) {
    // Opens the section's object and writes base and units, each ending with a comma, because the
    // changes and appended lists always follow.
    const int inner = indent + 2;
    out_ += "{\n";
    if (base) {
        appendMemberKey(out_, "base", inner);
        appendBase(out_, *base);
        out_ += ",\n";
    }
    appendMemberKey(out_, "units", inner);
    appendJsonNumber(out_, units);
    out_ += ",\n";
}

void EquipmentSectionText::startLine(std::string_view key, std::size_t& lines) {
    // The first element opens the list; each later one first ends the line before with a comma. So
    // the last line of a list is never given a comma.
    if (lines++ == 0) {
        appendSpaces(out_, indent_ + 2);
        appendJsonText(out_, key);
        out_ += ": [\n";
    } else {
        out_ += ",\n";
    }
}

void EquipmentSectionText::change(const FieldChange& change) {
    // Changes are written as quick-readable lines with no end of their own; startLine and endLines
    // add the separators. Every change must come before any appended unit, since appended() closes
    // the changes list.
    startLine("changes", changes_);
    appendChangeLine(out_, change, indent_ + 4, "", plainCaption_);
}

void EquipmentSectionText::endChanges() {
    // Guarded so the first appended unit and end() can both call this while the changes list is
    // closed only once.
    if (changesEnded_)
        return;
    endLines(out_, "changes", changes_, indent_ + 2);
    out_ += ",\n";
    changesEnded_ = true;
}

void EquipmentSectionText::appended(const AppendedUnit& unit) {
    endChanges();
    startLine("appended", appended_);
    appendSpaces(out_, indent_ + 4);
    appendAppended(out_, unit);
}

void EquipmentSectionText::end() {
    endChanges();
    // Closes the appended list, or writes it empty, then the section's object, with no trailing
    // comma; the caller writes whatever follows.
    endLines(out_, "appended", appended_, indent_ + 2);
    out_ += "\n";
    appendSpaces(out_, indent_);
    out_ += '}';
}

void appendEquipmentSection(std::string& out, const ModEquipment& equipment, int indent) {
    // Streams a whole ModEquipment through the same writer used when the changes come one at a
    // time, so both give the same text.
    EquipmentSectionText section(out, equipment.base, equipment.units, indent);
    for (const FieldChange& change : equipment.changes)
        section.change(change);
    for (const AppendedUnit& unit : equipment.appended)
        section.appended(unit);
    section.end();
}

void appendGameSection(std::string& out, const ModGame& game, int indent) {
    const int inner = indent + 2;
    out += "{\n";
    if (game.base) {
        appendMemberKey(out, "base", inner);
        appendBase(out, *game.base);
        out += ",\n";
    }
    // The lists are written one a line with the general appendLines; they are few, so they need no
    // fast path.
    appendLines(out, "lists", game.lists, inner, lineOf(appendListChange));
    out += "\n";
    appendSpaces(out, indent);
    out += '}';
}

void appendModStart(std::string& out, const std::string& name, const std::string& description) {
    out += "{\n";
    // The four leading members are written at indent 2. No comma follows the description, so each
    // section written after it starts with its own ",\n".
    appendMemberKey(out, "format", 2);
    appendJsonText(out, kModFormat);
    out += ",\n";
    appendMemberKey(out, "version", 2);
    appendJsonNumber(out, kModVersion);
    out += ",\n";
    appendMemberKey(out, "name", 2);
    appendJsonText(out, name);
    out += ",\n";
    appendMemberKey(out, "description", 2);
    appendJsonText(out, description);
}

void appendModEnd(std::string& out) {
    out += "\n}\n";
}

std::string modText(const Mod& mod) {
    std::string text;
    // One reservation from the estimate means a large mod's text is built without being copied
    // again and again as it grows.
    text.reserve(textSizeOf(mod));
    appendModStart(text, mod.name, mod.description);
    if (mod.equipment) {
        text += kEquipmentSectionKey;
        appendEquipmentSection(text, *mod.equipment, 2);
    }
    if (mod.game) {
        // Written after equipment when both are present; kEquipmentSectionKey supplies the
        // equipment section's own leading separator.
        text += ",\n  \"game\": ";
        appendGameSection(text, *mod.game, 2);
    }
    appendModEnd(text);
    return text;
}

ModEquipment readEquipmentSection(const JsonPlaces& json, const Node& node, bool withBase,
                                  const ChangeLines* taken) {
    // All four keys are allowed, but units, changes and appended are then fetched with member and
    // must be there; base depends on withBase.
    json.checkObject(node, {"base", "units", "changes", "appended"});
    ModEquipment equipment;
    equipment.base = readBaseIf(json, node, withBase);
    const Node units = json.member(node, "units");
    equipment.units = static_cast<int>(json.integer(units, 0, kMaxCount));
    // recordOffset(units) is where the record after the last one would start, so the base file
    // must be at least that long.
    if (equipment.base &&
        equipment.base->size < static_cast<std::uint64_t>(recordOffset(equipment.units)))
        json.fail(units, "a base of " + std::to_string(equipment.base->size) +
                             " bytes cannot hold " + std::to_string(equipment.units) + " units");
    // The fields seen, for each unit the name's place and then one for each byte's offset.
    constexpr std::size_t kSlotsPerUnit = kRecordSize + 1;
    // One flag per unit per slot, to find a field changed twice in linear time.
    std::vector<bool> changed(static_cast<std::size_t>(equipment.units) * kSlotsPerUnit);
    const Node changesNode = json.member(node, "changes");
    // The changes' values, and the lines taken in their place, each in the order of the list.
    const std::vector<Node> changes = json.elements(changesNode);
    // Quick lines are used only when a ChangeLines was given and the JSON was not read by the full
    // parser; otherwise every change comes from its node.
    const std::span<const ChangeLines::Line> lines = taken && !json.readByParser()
                                                         ? taken->of(*changesNode.value)
                                                         : std::span<const ChangeLines::Line>();
    equipment.changes.reserve(changes.size() + lines.size());
    FieldsNamed fields;
    auto value = changes.begin();
    auto line = lines.begin();
    while (value != changes.end() || line != lines.end()) {
        const bool ofLine =
            line != lines.end() && (value == changes.end() || line->index < value->value->index);
        FieldChange change = ofLine ? changeOfLine(*line, equipment.units, fields)
                                    : readChange(json, *value, equipment.units, fields);
        const std::size_t slot =
            static_cast<std::size_t>(change.unit) * kSlotsPerUnit +
            static_cast<std::size_t>(change.field ? change.field->offset + 1 : 0);
        if (changed[slot]) {
            // A duplicate found on a quick line is refused, since that line has no node for
            // json.fail to point at.
            if (ofLine)
                throw ChangeLines::Refused{};
            json.fail(*value, "unit " + std::to_string(change.unit) + "'s " + fieldCaption(change) +
                                  " is changed twice");
        }
        changed[slot] = true;
        equipment.changes.push_back(std::move(change));
        if (ofLine)
            ++line;
        else
            ++value;
    }
    const std::vector<Node> appended = json.elements(json.member(node, "appended"));
    // Counts the base's units and the appended together. The units are never negative after
    // json.integer, so adding the size_t is exact.
    if (equipment.units + appended.size() > static_cast<std::size_t>(kMaxCount))
        json.fail(json.member(node, "appended"),
                  "the units with those appended are more than the " + std::to_string(kMaxCount) +
                      " a file can count");
    for (const Node& element : appended)
        equipment.appended.push_back(readAppended(
            json, element, equipment.units + static_cast<int>(equipment.appended.size())));
    return equipment;
}

ModGame readGameSection(const JsonPlaces& json, const Node& node, bool withBase) {
    json.checkObject(node, {"base", "lists"});
    ModGame game;
    game.base = readBaseIf(json, node, withBase);
    // A base too short to reach the end of the purchase table is refused, with whyTableIsCut's
    // explanation when it gives one.
    if (game.base && game.base->size < static_cast<std::uint64_t>(kTableEnd))
        json.fail(json.member(node, "base"),
                  "its game executable " +
                      whyTableIsCut(static_cast<long long>(game.base->size)).value_or(""));
    std::set<int> lists;
    for (const Node& element : json.elements(json.member(node, "lists"))) {
        ListChange change = readListChange(json, element);
        // insert fails for a list number already seen, so each list appears at most once in a mod.
        if (!lists.insert(change.list).second)
            json.fail(element, "list " + std::to_string(change.list) + " is changed twice");
        game.lists.push_back(std::move(change));
    }
    return game;
}

namespace {

Mod readModTaking(std::string_view text, const std::string& described, ChangeLines* taken) {
    // Reads in the quickest mode and passes `taken` on, so the equipment section's change lines
    // may be taken by ChangeLines::take while parsing.
    const JsonPlaces json(text, described, JsonPlaces::Reading::Quickest, taken);
    const Node root = json.root();
    json.checkObject(root, {"format", "version", "name", "description", "equipment", "game"});
    const Node format = json.member(root, "format");
    // The format string is checked before anything else is read, so a file of some other kind
    // fails with a message saying so.
    if (json.text(format) != kModFormat)
        json.fail(format, "\"" + json.text(format) + "\" is not \"" + std::string(kModFormat) +
                              "\": this is no mod file");
    const Node version = json.member(root, "version");
    // Only the exact version kModVersion is read; the range given to integer just bounds the
    // number for the message.
    if (const long long number = json.integer(version, 0, kMaxCount); number != kModVersion)
        json.fail(version, "version " + std::to_string(number) +
                               " is not known: this kavrell-data reads mod files of version " +
                               std::to_string(kModVersion));
    Mod mod;
    mod.name = json.text(json.member(root, "name"));
    if (mod.name.empty())
        json.fail(json.member(root, "name"), "a mod needs a name");
    if (const std::optional<Node> description = json.optionalMember(root, "description"))
        mod.description = json.text(*description);
    if (const std::optional<Node> equipment = json.optionalMember(root, "equipment"))
        mod.equipment = readEquipmentSection(json, *equipment, true, taken);
    if (const std::optional<Node> game = json.optionalMember(root, "game"))
        mod.game = readGameSection(json, *game, true);
    // Both sections are optional by themselves, but a mod with neither is refused.
    if (!mod.equipment && !mod.game)
        json.fail(root, "a mod changes the equipment file, the game executable or both, and "
                        "this one holds neither");
    return mod;
}

} // namespace

Mod readMod(std::string_view text, const std::string& described, ChangeReading reading) {
    // readTakingLines decides whether a ChangeLines is given; the lambda reads with whatever
    // pointer it is handed, null included.
    return readTakingLines(
        reading, [&](ChangeLines* taken) { return readModTaking(text, described, taken); });
}

void appendBaseFile(std::string& out, const BaseFile& base) {
    appendBase(out, base);
}

// Lets other files read a base object with the same checks as a mod's sections, including the
// checksum's 32 lowercase digits.
BaseFile readBaseFile(const JsonPlaces& json, const JsonPlaces::Node& node) {
    return readBase(json, node);
}

} // namespace kavrell::data
