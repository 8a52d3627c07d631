// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavrell::data {

// A JSON text read back from disk (a mod file, the record of applied mods), parsed with the line
// of every key and array element, so that whatever is not what the file's shape says is refused
// naming its line and key: `"a.json" line 7, key "new": 300 is not a value of Soft Attack`.
class JsonPlaces {
  public:
    using Json = nlohmann::json;

    // One value of the document and where it lies.
    struct Node {
        const Json* value;
        std::string pointer; // "/equipment/changes/3/new"
    };

    // Throws Failure naming the line when the text is no JSON.
    JsonPlaces(std::string_view text, std::string described);

    [[nodiscard]] Node root() const { return {&document_, ""}; }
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

  private:
    Json document_;
    std::string described_;
    std::map<std::string, int> lines_;
};

} // namespace kavrell::data
