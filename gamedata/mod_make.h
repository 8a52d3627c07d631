// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/mod_file.h"
#include "gamedata/named_file.h"

#include <functional>

#include <optional>
#include <string>

namespace kavrell::data {

// An original version of a game file and the one the modder changed.
struct FileChange {
    ByteSpan original;
    ByteSpan changed;
};

// The mod of the changes from each original to its changed file: the units' fields, the units
// appended, the lists' units added and removed. Throws Failure, naming the offsets, when the
// changed file differs in a way a mod does not carry (a byte of the executable outside the
// purchase-list table, units taken away, bytes after the last unit): applied to the original,
// the mod must give the changed file byte for byte.
[[nodiscard]] Mod makeMod(const std::string& name, const std::string& description,
                          const std::optional<FileChange>& equipment,
                          const std::optional<FileChange>& game);

// The mod of an equipment file's changes, written as the two files are compared a piece of units
// at a time: a mod of every unit then takes no memory for the files, the mod or its whole text.
class EquipmentModInPieces {
  public:
    // Refuses what makeMod refuses, with its messages, before any text is made. The files must
    // outlive this.
    EquipmentModInPieces(std::string name, std::string description,
                         const NamedFileInPieces& original, const NamedFileInPieces& changed);

    // Appends the mod's text to `text`, byte for byte as modText(makeMod(...)) gives it, calling
    // `passOn` as the text grows: it may write the text elsewhere and empty it. Refuses an
    // original that changes while it is read. Returns how many changes and appended units the
    // text holds.
    std::size_t write(std::string& text, const std::function<void()>& passOn) const;

  private:
    std::string name_;
    std::string description_;
    const NamedFileInPieces& original_;
    const NamedFileInPieces& changed_;
    int originalCount_ = 0;
    int changedCount_ = 0;
    BaseFile base_;
};

} // namespace kavrell::data
