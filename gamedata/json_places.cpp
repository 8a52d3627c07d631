// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/json_places.h"

#include "gamedata/json_text.h"
#include "platform/failure.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>

namespace kavrell::data {

using ParsedJson = nlohmann::json;
using Value = JsonPlaces::Value;
using Kind = Value::Kind;

namespace {

// Steps through the text as the parser reads it, counting the lines it has passed: when the
// parser reports a key, the key's last character has just been read.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        if (*at_ == '\n')
            ++*line_;
        ++at_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CountingIterator& a, const CountingIterator& b) {
        return a.at_ == b.at_;
    }

  private:
    const char* at_;
    int* line_;
};

// An object's key, or an array's element number, on the way to a value.
struct Step {
    bool inArray = false;
    std::string key;
    int index = -1;
};

std::string pointerOfSteps(const std::vector<Step>& steps) {
    std::string pointer;
    for (const Step& step : steps)
        pointer += "/" + (step.inArray ? std::to_string(step.index) : step.key);
    return pointer;
}

// The key a message names: the last key on the way ("new", or "changes" for an element).
std::string keyOf(const std::string& pointer) {
    std::string_view rest = pointer;
    while (!rest.empty()) {
        const std::size_t slash = rest.rfind('/');
        const std::string_view last = rest.substr(slash + 1);
        if (!last.empty() &&
            !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::string(last);
        rest = rest.substr(0, slash);
    }
    return {};
}

int lineAt(std::string_view text, std::size_t byte) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(byte, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

} // namespace

// Reads the JSON that the mod files and the record are made of (objects, lists, whole numbers,
// texts with the short escapes, true, false, null) about as fast as the text can be walked.
// Anything else, right or wrong, it declines, and the full parser reads the text instead: its
// messages name what is wrong, and it holds the rarer forms (\u escapes, fractions, a key given
// twice). Lines are counted as the full parser's reading counts them, so both give the same.
class JsonPlaces::PlainReader {
  public:
    PlainReader(std::string_view text, JsonPlaces& places, ElementTaker* taker)
        : at_(text.data()), end_(text.data() + text.size()), places_(places), taker_(taker) {}

    [[nodiscard]] bool read() {
        // A byte order mark, which the full parser passes over, is left to it.
        if (at_ != end_ && static_cast<unsigned char>(*at_) == 0xEF)
            return false;
        Value& root = places_.newValue();
        skipSpace();
        if (!readValue(root, 0))
            return false;
        skipSpace();
        return at_ == end_;
    }

    // The bytes of a text up to its closing quote, with no escape (see plainTextLength).
    static std::size_t plainLength(const char* first, const char* end) {
        const char* at = first;
        for (;;) {
            at += plainAsciiLength(std::string_view(at, static_cast<std::size_t>(end - at)));
            while (at != end && kPlainByte[static_cast<unsigned char>(*at)])
                ++at;
            if (at == end || *at == '\\')
                return std::string_view::npos;
            if (*at == '"')
                return static_cast<std::size_t>(at - first);
            const std::size_t length = sequenceLength(at, end);
            if (length == 0)
                return std::string_view::npos; // a control character or no UTF-8
            at += static_cast<std::ptrdiff_t>(length);
        }
    }

  private:
    // The bytes that stand in a text as they are: printable ASCII but the quote and the
    // backslash. One look-up a byte, as a mod's texts are a third of its bytes.
    static constexpr std::array<bool, 256> kPlainByte = [] {
        std::array<bool, 256> plain{};
        for (int byte = 0x20; byte < 0x80; ++byte)
            plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
        return plain;
    }();

    // Deeper documents are left to the full parser, which keeps no call per level.
    static constexpr int kDeepest = 64;

    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            if (*at_ == '\n')
                ++line_;
            ++at_;
        }
    }

    bool take(char expected) {
        if (at_ == end_ || *at_ != expected)
            return false;
        ++at_;
        return true;
    }

    bool readValue(Value& value, int depth) {
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '{':
            return readObject(value, depth);
        case '[':
            return readArray(value, depth);
        case '"':
            value.kind = Kind::Text;
            return readTextOf(value);
        case 't':
            value.kind = Kind::Boolean;
            value.truth = true;
            return readWord("true");
        case 'f':
            value.kind = Kind::Boolean;
            return readWord("false");
        case 'n':
            return readWord("null");
        default:
            value.kind = Kind::Number;
            return readNumber(value);
        }
    }

    bool readWord(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // A whole number of up to 18 digits, which no 64-bit integer overflows.
    bool readNumber(Value& value) {
        const bool negative = take('-');
        const char* first = at_;
        long long number = 0;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
            if (at_ - first < 18) // a longer number is declined below, and must not overflow
                number = number * 10 + (*at_ - '0');
            ++at_;
        }
        const std::ptrdiff_t digits = at_ - first;
        if (digits == 0 || digits > 18 || (*first == '0' && digits > 1))
            return false;
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E'))
            return false;
        value.whole = true;
        value.setNumber(negative ? -number : number);
        return true;
    }

    // The length of the UTF-8 sequence at `at`, or 0 when it is none (the ranges that the
    // full parser accepts: no overlong form, no surrogate, nothing past U+10FFFF).
    static std::size_t sequenceLength(const char* at, const char* end) {
        const auto byte = [&](std::ptrdiff_t offset) {
            return at + offset < end ? static_cast<unsigned char>(at[offset]) : 0;
        };
        const auto follows = [&](std::ptrdiff_t offset, unsigned char low, unsigned char high) {
            return byte(offset) >= low && byte(offset) <= high;
        };
        const unsigned char lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF)
            return follows(1, 0x80, 0xBF) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4
                                                                                             : 0;
        }
        return 0;
    }

    bool readTextOf(Value& value) {
        std::string_view text;
        if (!readText(text))
            return false;
        value.setText(text);
        return true;
    }

    // A text without escapes is the text read itself; one with escapes is decoded and held.
    bool readText(std::string_view& text) {
        ++at_; // the opening quote
        const char* first = at_;
        for (;;) {
            at_ += plainAsciiLength(std::string_view(at_, static_cast<std::size_t>(end_ - at_)));
            while (at_ != end_ && kPlainByte[static_cast<unsigned char>(*at_)])
                ++at_;
            if (at_ == end_)
                return false;
            if (*at_ == '"') {
                text = std::string_view(first, static_cast<std::size_t>(at_ - first));
                ++at_;
                return true;
            }
            if (*at_ == '\\')
                return readEscapedText(std::string(first, at_), text);
            const std::size_t length = sequenceLength(at_, end_);
            if (length == 0)
                return false; // a control character or no UTF-8
            at_ += static_cast<std::ptrdiff_t>(length);
        }
    }

    // The rest of a text from its first escape, `decoded` holding what came before it.
    bool readEscapedText(std::string decoded, std::string_view& text) {
        for (;;) {
            const char* run = at_;
            while (at_ != end_ && kPlainByte[static_cast<unsigned char>(*at_)])
                ++at_;
            decoded.append(run, at_);
            if (at_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                text = places_.hold(std::move(decoded));
                return true;
            }
            if (c == '\\') {
                if (end_ - at_ < 2)
                    return false;
                constexpr std::string_view kEscaped = "\"\\/bfnrt";
                constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
                const std::size_t which = kEscaped.find(at_[1]);
                if (which == std::string_view::npos)
                    return false; // \u and anything wrong
                decoded += kMeant[which];
                at_ += 2;
                continue;
            }
            const std::size_t length = sequenceLength(at_, end_);
            if (length == 0)
                return false; // a control character or no UTF-8
            decoded.append(at_, length);
            at_ += static_cast<std::ptrdiff_t>(length);
        }
    }

    bool readObject(Value& object, int depth) {
        object.kind = Kind::Object;
        ++at_;
        if (depth >= kDeepest)
            return false;
        skipSpace();
        if (take('}'))
            return true;
        const std::size_t first = pending_.size();
        for (;;) {
            if (at_ == end_ || *at_ != '"')
                return false;
            Value& member = places_.newValue();
            member.parent = &object;
            if (!readText(member.key) || member.key.find('/') != std::string_view::npos)
                return false;
            member.line = line_;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (!readValue(member, depth + 1))
                return false;
            pending_.push_back(&member);
            skipSpace();
            if (take('}'))
                break;
            if (!take(','))
                return false;
            skipSpace();
        }
        // Members in the order of their keys, as the full parser's document holds them; a key
        // given twice is left to it.
        // Most keys differ in their first byte, which is compared first, as a text compares it.
        const auto firstByte = [](const Value* value) {
            return value->key.empty() ? -1 : static_cast<unsigned char>(value->key[0]);
        };
        const auto members = pending_.begin() + static_cast<std::ptrdiff_t>(first);
        std::sort(members, pending_.end(), [&firstByte](const Value* a, const Value* b) {
            const int byteA = firstByte(a);
            const int byteB = firstByte(b);
            return byteA != byteB ? byteA < byteB : a->key < b->key;
        });
        if (std::adjacent_find(members, pending_.end(),
                               [&firstByte](const Value* a, const Value* b) {
                                   return firstByte(a) == firstByte(b) && a->key == b->key;
                               }) != pending_.end())
            return false;
        return keepChildren(object, first);
    }

    bool readArray(Value& array, int depth) {
        array.kind = Kind::Array;
        ++at_;
        if (depth >= kDeepest)
            return false;
        skipSpace();
        if (take(']'))
            return true;
        const bool taking = taker_ && taker_->takes(array);
        const std::size_t first = pending_.size();
        for (int index = 0;; ++index) {
            const std::size_t taken =
                taking ? taker_->take(array,
                                      std::string_view(at_, static_cast<std::size_t>(end_ - at_)),
                                      index, line_)
                       : 0;
            if (taken > 0) {
                at_ += taken;
            } else {
                Value& element = places_.newValue();
                element.parent = &array;
                element.index = index;
                element.line = line_;
                if (!readValue(element, depth + 1))
                    return false;
                // The full parser reads one character past a number before it reports it.
                if (element.kind == Kind::Number && at_ != end_ && *at_ == '\n')
                    element.line = line_ + 1;
                pending_.push_back(&element);
            }
            skipSpace();
            if (take(']'))
                return keepChildren(array, first);
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    // The children read since `first` become the container's.
    bool keepChildren(Value& container, std::size_t first) {
        container.setChildren(
            places_.holdChildren(std::span<const Value* const>(pending_).subspan(first)));
        pending_.resize(first);
        return true;
    }

    const char* at_;
    const char* end_;
    int line_ = 1;
    JsonPlaces& places_;
    ElementTaker* taker_;
    // The children of the containers being read, the innermost last.
    std::vector<const Value*> pending_;
};

namespace {

ParsedJson jsonOf(const Value& value) {
    switch (value.kind) {
    case Kind::Null:
        return nullptr;
    case Kind::Boolean:
        return value.truth;
    case Kind::Number:
        if (value.number() >= 0)
            return static_cast<std::uint64_t>(value.number());
        return value.number();
    case Kind::Text:
        return std::string(value.text());
    case Kind::Array: {
        ParsedJson array = ParsedJson::array();
        for (const Value* element : value.children())
            array.push_back(jsonOf(*element));
        return array;
    }
    case Kind::Object: {
        ParsedJson object = ParsedJson::object();
        for (const Value* member : value.children())
            object[std::string(member->key)] = jsonOf(*member);
        return object;
    }
    }
    return nullptr;
}

} // namespace

JsonPlaces::JsonPlaces(std::string_view text, std::string described, Reading reading,
                       ElementTaker* taker)
    : described_(std::move(described)) {
    if (reading == Reading::ParserOnly || !readPlainly(text, taker))
        readWithParser(text);
}

JsonPlaces::~JsonPlaces() = default;

std::size_t JsonPlaces::plainTextLength(std::string_view text) {
    return PlainReader::plainLength(text.data(), text.data() + text.size());
}

bool JsonPlaces::readPlainly(std::string_view text, ElementTaker* taker) {
    if (PlainReader(text, *this, taker).read())
        return true;
    valueBlocks_.clear();
    valuesUsed_ = valueBlockSize_ = 0;
    held_.clear();
    childBlocks_.clear();
    blockUsed_ = blockSize_ = 0;
    return false;
}

Value& JsonPlaces::newValue() {
    if (valuesUsed_ == valueBlockSize_) {
        // Small documents take little. Blocks stay under 128 KB, which the allocator would map
        // apart and give back to the system when freed, for later allocations to fault in anew.
        constexpr std::size_t kFirstBlock = 64;
        constexpr std::size_t kLargestBlock = 1024;
        valueBlockSize_ = std::clamp(valueBlockSize_ * 2, kFirstBlock, kLargestBlock);
        valueBlocks_.push_back(std::make_unique<Value[]>(valueBlockSize_));
        valuesUsed_ = 0;
    }
    return valueBlocks_.back()[valuesUsed_++];
}

std::string_view JsonPlaces::hold(std::string text) {
    return held_.emplace_back(std::move(text));
}

std::span<const Value* const> JsonPlaces::holdChildren(std::span<const Value* const> children) {
    if (children.empty())
        return {};
    if (blockSize_ - blockUsed_ < children.size()) {
        constexpr std::size_t kBlock = 4096;
        blockSize_ = std::max(children.size(), kBlock);
        childBlocks_.push_back(std::make_unique<const Value*[]>(blockSize_));
        blockUsed_ = 0;
    }
    const Value** at = childBlocks_.back().get() + blockUsed_;
    std::copy(children.begin(), children.end(), at);
    blockUsed_ += children.size();
    return {at, children.size()};
}

void JsonPlaces::readWithParser(std::string_view text) {
    int line = 1;
    std::vector<Step> steps;
    std::map<std::string, int> lines;
    // Every value inside an array is one element further; every value is placed on its line.
    const auto enter = [&] {
        if (!steps.empty() && steps.back().inArray) {
            ++steps.back().index;
            lines.emplace(pointerOfSteps(steps), line);
        }
    };
    const ParsedJson::parser_callback_t placed = [&](int, ParsedJson::parse_event_t event,
                                                     ParsedJson& parsed) {
        switch (event) {
        case ParsedJson::parse_event_t::object_start:
        case ParsedJson::parse_event_t::array_start:
            enter();
            steps.push_back({event == ParsedJson::parse_event_t::array_start, {}, -1});
            break;
        case ParsedJson::parse_event_t::key:
            steps.back().key = parsed.get<std::string>();
            lines.emplace(pointerOfSteps(steps), line);
            break;
        case ParsedJson::parse_event_t::value:
            enter();
            break;
        case ParsedJson::parse_event_t::object_end:
        case ParsedJson::parse_event_t::array_end:
            steps.pop_back();
            break;
        }
        return true;
    };
    document_ = std::make_unique<ParsedJson>();
    try {
        *document_ = ParsedJson::parse(CountingIterator(text.data(), &line),
                                       CountingIterator(text.data() + text.size(), &line), placed);
    } catch (const ParsedJson::parse_error& error) {
        throw Failure(described_ + " line " + std::to_string(lineAt(text, error.byte)) +
                      " is not JSON: " + error.what() + "; nothing was written.");
    } catch (const ParsedJson::out_of_range& error) {
        // A number too large for any field, such as 30e71801.
        throw Failure(described_ + " line " + std::to_string(line) +
                      " holds a number out of every range: " + error.what() +
                      "; nothing was written.");
    }
    lines.emplace("", 1);
    // A value's line is its own pointer's, or the nearest one on the way to it that has one.
    const auto lineOfPointer = [&lines](std::string pointer) {
        for (;;) {
            if (const auto found = lines.find(pointer); found != lines.end())
                return found->second;
            const std::size_t slash = pointer.rfind('/');
            if (slash == std::string::npos)
                return 1;
            pointer.resize(slash);
        }
    };
    // The document as values, level by level, without a call per level of nesting.
    std::vector<std::pair<const ParsedJson*, Value*>> pending{{document_.get(), &newValue()}};
    while (!pending.empty()) {
        const auto [json, value] = pending.back();
        pending.pop_back();
        originals_.emplace(value, json);
        value->line = lineOfPointer(pointerOf({value}));
        if (json->is_object() || json->is_array()) {
            value->kind = json->is_object() ? Kind::Object : Kind::Array;
            int index = 0;
            std::vector<const Value*> children;
            // The keys and texts point into the document, which is kept.
            for (const auto& [key, element] : json->items()) {
                Value& child = newValue();
                child.parent = value;
                if (json->is_object())
                    child.key = key;
                else
                    child.index = index++;
                children.push_back(&child);
                pending.emplace_back(&element, &child);
            }
            value->setChildren(holdChildren(children));
        } else if (json->is_number_unsigned()) {
            value->kind = Kind::Number;
            const auto number = json->get<std::uint64_t>();
            value->whole = number <= static_cast<std::uint64_t>(INT64_MAX);
            value->setNumber(static_cast<long long>(number));
        } else if (json->is_number()) {
            value->kind = Kind::Number;
            value->whole = json->is_number_integer();
            value->setNumber(value->whole ? json->get<long long>() : 0);
        } else if (json->is_string()) {
            value->kind = Kind::Text;
            value->setText(json->get_ref<const std::string&>());
        } else if (json->is_boolean()) {
            value->kind = Kind::Boolean;
            value->truth = json->get<bool>();
        }
    }
}

std::string JsonPlaces::dump(const Value& value) const {
    if (const auto original = originals_.find(&value); original != originals_.end())
        return original->second->dump();
    return jsonOf(value).dump();
}

std::string JsonPlaces::pointerOf(const Node& node) {
    std::vector<const Value*> way;
    for (const Value* value = node.value; value->parent; value = value->parent)
        way.push_back(value);
    std::string pointer;
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        pointer += '/';
        if ((*step)->parent->isArray())
            pointer += std::to_string((*step)->index);
        else
            pointer += (*step)->key;
    }
    return pointer;
}

int JsonPlaces::lineOf(const Node& node) const {
    return node.value->line;
}

void JsonPlaces::fail(const Node& node, const std::string& message) const {
    const std::string key = keyOf(pointerOf(node));
    throw Failure(described_ + " line " + std::to_string(lineOf(node)) +
                  (key.empty() ? "" : ", key \"" + key + "\"") + ": " + message +
                  "; nothing was written.");
}

void JsonPlaces::checkObject(const Node& node,
                             std::initializer_list<std::string_view> allowed) const {
    if (!node.value->isObject())
        fail(node, "an object {...} belongs here");
    for (const Value* member : node.value->children())
        if (std::find(allowed.begin(), allowed.end(), member->key) == allowed.end())
            fail({member}, "no such key belongs here");
}

JsonPlaces::Node JsonPlaces::member(const Node& object, std::string_view key) const {
    const std::optional<Node> found = optionalMember(object, key);
    if (!found)
        fail(object, "the key \"" + std::string(key) + "\" is missing");
    return *found;
}

std::optional<JsonPlaces::Node> JsonPlaces::optionalMember(const Node& object,
                                                           std::string_view key) const {
    if (!object.value->isObject())
        return std::nullopt;
    for (const Value* member : object.value->children())
        if (member->key == key)
            return Node{member};
    return std::nullopt;
}

std::vector<JsonPlaces::Node> JsonPlaces::elements(const Node& array) const {
    if (!array.value->isArray())
        fail(array, "a list [...] belongs here");
    std::vector<Node> nodes;
    nodes.reserve(array.value->children().size());
    for (const Value* element : array.value->children())
        nodes.push_back({element});
    return nodes;
}

long long JsonPlaces::integer(const Node& node, long long lowest, long long highest) const {
    const Value& value = *node.value;
    if (value.kind != Kind::Number || !value.whole || value.number() < lowest ||
        value.number() > highest)
        fail(node, dump(value) + " is not a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
    return value.number();
}

std::string JsonPlaces::text(const Node& node) const {
    if (node.value->kind != Kind::Text)
        fail(node, dump(*node.value) + " is not a text in quotes");
    return std::string(node.value->text());
}

} // namespace kavrell::data
