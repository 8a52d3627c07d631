// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamedata/json_places.h"

#include "platform/failure.h"

#include <algorithm>
#include <iterator>

namespace kavrell::data {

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

std::string pointerOf(const std::vector<Step>& steps) {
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

JsonPlaces::JsonPlaces(std::string_view text, std::string described)
    : described_(std::move(described)) {
    int line = 1;
    std::vector<Step> steps;
    // Every value inside an array is one element further; every value is placed on its line.
    const auto enter = [&] {
        if (!steps.empty() && steps.back().inArray) {
            ++steps.back().index;
            lines_.emplace(pointerOf(steps), line);
        }
    };
    const Json::parser_callback_t placed = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            enter();
            steps.push_back({event == Json::parse_event_t::array_start, {}, -1});
            break;
        case Json::parse_event_t::key:
            steps.back().key = parsed.get<std::string>();
            lines_.emplace(pointerOf(steps), line);
            break;
        case Json::parse_event_t::value:
            enter();
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            steps.pop_back();
            break;
        }
        return true;
    };
    try {
        document_ = Json::parse(CountingIterator(text.data(), &line),
                                CountingIterator(text.data() + text.size(), &line), placed);
    } catch (const Json::parse_error& error) {
        throw Failure(described_ + " line " + std::to_string(lineAt(text, error.byte)) +
                      " is not JSON: " + error.what() + "; nothing was written.");
    } catch (const Json::out_of_range& error) {
        // A number too large for any field, such as 30e71801.
        throw Failure(described_ + " line " + std::to_string(line) +
                      " holds a number out of every range: " + error.what() +
                      "; nothing was written.");
    }
    lines_.emplace("", 1);
}

int JsonPlaces::lineOf(const Node& node) const {
    std::string pointer = node.pointer;
    for (;;) {
        if (const auto found = lines_.find(pointer); found != lines_.end())
            return found->second;
        const std::size_t slash = pointer.rfind('/');
        if (slash == std::string::npos)
            return 1;
        pointer.resize(slash);
    }
}

void JsonPlaces::fail(const Node& node, const std::string& message) const {
    const std::string key = keyOf(node.pointer);
    throw Failure(described_ + " line " + std::to_string(lineOf(node)) +
                  (key.empty() ? "" : ", key \"" + key + "\"") + ": " + message +
                  "; nothing was written.");
}

void JsonPlaces::checkObject(const Node& node,
                             std::initializer_list<std::string_view> allowed) const {
    if (!node.value->is_object())
        fail(node, "an object {...} belongs here");
    for (const auto& [key, value] : node.value->items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            fail({&value, node.pointer + "/" + key}, "no such key belongs here");
}

JsonPlaces::Node JsonPlaces::member(const Node& object, std::string_view key) const {
    const std::optional<Node> found = optionalMember(object, key);
    if (!found)
        fail(object, "the key \"" + std::string(key) + "\" is missing");
    return *found;
}

std::optional<JsonPlaces::Node> JsonPlaces::optionalMember(const Node& object,
                                                           std::string_view key) const {
    const auto found = object.value->find(key);
    if (found == object.value->end())
        return std::nullopt;
    return Node{&*found, object.pointer + "/" + std::string(key)};
}

std::vector<JsonPlaces::Node> JsonPlaces::elements(const Node& array) const {
    if (!array.value->is_array())
        fail(array, "a list [...] belongs here");
    std::vector<Node> nodes;
    for (std::size_t at = 0; at < array.value->size(); ++at)
        nodes.push_back({&(*array.value)[at], array.pointer + "/" + std::to_string(at)});
    return nodes;
}

long long JsonPlaces::integer(const Node& node, long long lowest, long long highest) const {
    const Json& value = *node.value;
    // An unsigned number is checked as one, so that a huge one never wraps into the range.
    const bool whole = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest)
                           : value.is_number_integer();
    if (!whole || value.get<long long>() < lowest || value.get<long long>() > highest)
        fail(node, value.dump() + " is not a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest));
    return value.get<long long>();
}

std::string JsonPlaces::text(const Node& node) const {
    if (!node.value->is_string())
        fail(node, node.value->dump() + " is not a text in quotes");
    return node.value->get<std::string>();
}

} // namespace kavrell::data
