// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrell::data {

// A JSON text read back from disk (a mod file, the record of applied mods), parsed with the line
// of every key and array element, so that whatever is not what the file's shape says is refused
// naming its line and key: `"a.json" line 7, key "new": 300 is not a value of Soft Attack`.
class JsonPlaces {
  public:
    // One value of the document, where it lies and the way to it from the document's root. Its
    // key and text point into the text read, or, where escapes were decoded, into texts that the
    // JsonPlaces holds.
    struct Value {
        enum class Kind : std::uint8_t { Null, Boolean, Number, Text, Array, Object };
        Kind kind = Kind::Null;
        bool truth = false;
        bool whole = false;            // a number that is a whole one, as `number`
        int line = 1;                  // of its key, or for an element where it was read
        int index = -1;                // an element's number in its list
        const Value* parent = nullptr; // nothing: the root
        std::string_view key;          // a member's key

        [[nodiscard]] bool isArray() const { return kind == Kind::Array; }
        [[nodiscard]] bool isObject() const { return kind == Kind::Object; }
        [[nodiscard]] bool isNull() const { return kind == Kind::Null; }
        // A text's, a number's and a container's contents; empty or 0 for any other kind.
        [[nodiscard]] std::string_view text() const {
            return kind == Kind::Text ? std::string_view(static_cast<const char*>(data_), size_)
                                      : std::string_view();
        }
        [[nodiscard]] long long number() const {
            return kind == Kind::Number ? static_cast<long long>(size_) : 0;
        }
        // In order; an object's members by key.
        [[nodiscard]] std::span<const Value* const> children() const {
            if (kind != Kind::Array && kind != Kind::Object)
                return {};
            return {static_cast<const Value* const*>(data_), size_};
        }
        void setText(std::string_view text) {
            data_ = text.data();
            size_ = text.size();
        }
        void setNumber(long long number) { size_ = static_cast<std::size_t>(number); }
        void setChildren(std::span<const Value* const> children) {
            data_ = children.data();
            size_ = children.size();
        }

      private:
        // One place for the contents of each kind: a mod of every unit is a million values.
        const void* data_ = nullptr;
        std::size_t size_ = 0;
    };

    struct Node {
        const Value* value;
    };

    // Takes the elements of chosen arrays itself, without a value for each: the changes of a mod
    // of every unit would be a million values. Only the quick reader asks it; when the full
    // parser reads the text (readByParser()), every element is a value and what the taker took
    // is no part of the document.
    class ElementTaker {
      public:
        virtual ~ElementTaker() = default;
        // Whether it takes the elements of this array, whose key and parents are read already.
        [[nodiscard]] virtual bool takes(const Value& array) const = 0;
        // Takes the element of `array` that `text` begins with, its element `index`, on `line`:
        // the bytes of exactly one JSON value that the quick reader would read as it is, none of
        // them a line break. 0 declines the element, for a value to hold it.
        [[nodiscard]] virtual std::size_t take(const Value& array, std::string_view text, int index,
                                               int line) = 0;
    };

    // How the text is read: by the quick reader of the shapes these files have, falling back
    // to the full parser for anything else; or by the full parser alone, which the quick reader
    // is checked against.
    enum class Reading { Quickest, ParserOnly };

    // Throws Failure naming the line when the text is no JSON. The text must outlive the
    // JsonPlaces, whose values point into it. With a taker, an array whose elements it took
    // holds as children only those it declined, each with its own index.
    JsonPlaces(std::string_view text, std::string described, Reading reading = Reading::Quickest,
               ElementTaker* taker = nullptr);
    ~JsonPlaces();
    JsonPlaces(const JsonPlaces&) = delete;
    JsonPlaces& operator=(const JsonPlaces&) = delete;

    [[nodiscard]] Node root() const { return {valueBlocks_.front().get()}; }
    [[noreturn]] void fail(const Node& node, const std::string& message) const;

    // An object with only these keys; a key it must hold; one it may hold.
    void checkObject(const Node& node, std::initializer_list<std::string_view> allowed) const;
    [[nodiscard]] Node member(const Node& object, std::string_view key) const;
    [[nodiscard]] std::optional<Node> optionalMember(const Node& object,
                                                     std::string_view key) const;
    [[nodiscard]] std::vector<Node> elements(const Node& array) const;

    [[nodiscard]] long long integer(const Node& node, long long lowest, long long highest) const;
    [[nodiscard]] std::string text(const Node& node) const;
    [[nodiscard]] int lineOf(const Node& node) const;
    // "/equipment/changes/3/new"
    [[nodiscard]] static std::string pointerOf(const Node& node);
    // Whether the full parser read the text.
    [[nodiscard]] bool readByParser() const { return document_ != nullptr; }

    // How many bytes of `text`, which follows a text's opening quote, come before its closing
    // quote, when the quick reader takes them as they are: no escape, no control character,
    // UTF-8. Otherwise npos.
    [[nodiscard]] static std::size_t plainTextLength(std::string_view text);

  private:
    class PlainReader;

    bool readPlainly(std::string_view text, ElementTaker* taker);
    void readWithParser(std::string_view text);
    [[nodiscard]] std::string dump(const Value& value) const;
    // A new value, in blocks that are never moved: a value's parent and children point to it.
    [[nodiscard]] Value& newValue();
    // A decoded text kept for the values that point to it.
    [[nodiscard]] std::string_view hold(std::string text);
    // A container's children kept together, in blocks that are never moved.
    [[nodiscard]] std::span<const Value* const>
    holdChildren(std::span<const Value* const> children);

    std::vector<std::unique_ptr<Value[]>> valueBlocks_;
    std::size_t valuesUsed_ = 0;
    std::size_t valueBlockSize_ = 0;
    std::deque<std::string> held_;
    std::vector<std::unique_ptr<const Value*[]>> childBlocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
    std::unique_ptr<nlohmann::json> document_; // the parser's, kept for what messages quote of it
    // For each value the parser read, its own value there.
    std::unordered_map<const Value*, const nlohmann::json*> originals_;
    std::string described_;
};

} // namespace kavrell::data
