// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamedata/mod_apply.h"
#include "gamedata/mod_file.h"
#include "gamedata/mod_record.h"
#include "gamedata/named_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrell {
class WritableFile;
}

namespace kavrell::data {

// The steps of making and applying mods on an installation's files that kavrell-data and the
// window share: reading and writing the mod files and the record of applied mods, writing both
// game files with the record. They print nothing.

// A text file replaced whole: written under a temporary name, then renamed over the old one, so
// that a write cut short leaves the old file. `typed` names it in a failure.
void replaceFile(const std::string& typed, const std::string& what, const std::string& text);

// The text of a file that replaceFileInPieces writes, handed to the disk a piece at a time as it
// is made, so that a text of megabytes is never held whole.
class TextInPieces {
  public:
    explicit TextInPieces(WritableFile& file) : file_(file) {}
    // Where the text goes on.
    [[nodiscard]] std::string& text() { return text_; }
    // Writes the text once it holds a piece's worth, and empties it.
    void passOn() {
        if (text_.size() >= kPiece)
            writeText();
    }
    // Writes what is left.
    void writeText();

  private:
    static constexpr std::size_t kPiece = 256 << 10;

    WritableFile& file_;
    long long written_ = 0;
    std::string text_;
};
// Replaces a file as replaceFile does, with the text that `make` writes into the pieces.
void replaceFileInPieces(const std::string& typed, const std::string& what,
                         const std::function<void(TextInPieces&)>& make);

// Now, as the record of applied mods holds it: "2026-12-13T23:50:00Z".
[[nodiscard]] std::string nowText();

// A mod file as read: the mod, the checksum of its bytes and the path it was given by.
struct LoadedMod {
    Mod mod;
    std::string checksum;
    std::string typed;
};
[[nodiscard]] LoadedMod loadMod(const std::string& typed);

// The game's two files as a mod command reads them (as typed; empty: the game's own) and the
// record of applied mods beside them.
struct InstallationPaths {
    std::string equipment;
    std::string game;
    std::string record; // kavrell-mods.json beside the game executable
};

// The record of applied mods of an installation, checked as any input is; an installation
// without one has no mod applied. A write of mods prepares the record it will leave beside the
// record ("kavrell-mods.json.next", with the game files as the write makes them), writes the
// game files, and only then names the prepared record over the old one. When a write was cut
// short between the two, the prepared record is the one read where the game files hold exactly
// what it says and no journal stands beside them, and the old record where they do not: the
// files were put back, or are to be by their journals. Reads the game files only when a
// prepared record lies there. `toWrite`: for a command about to write, which names a prepared
// record that counts over the old one and removes one that does not, but only while no other
// writer holds the game files; the command reads before it takes their locks. Else it writes
// nothing.
[[nodiscard]] ModRecord readRecordAt(const InstallationPaths& paths, bool toWrite = false);
[[nodiscard]] std::string recordDescribed(const std::string& path);
// The record's place beside a game file (UTF-8, as typed or as resolved).
[[nodiscard]] std::string recordBeside(const std::string& gameFile);
// Where a write of mods prepares the record it leaves.
[[nodiscard]] std::string preparedRecordOf(const std::string& recordPath);

// The applied mod of `loaded` in a record, or nothing.
[[nodiscard]] const AppliedMod* findApplied(const ModRecord& record, const LoadedMod& loaded);

// What a mod wrote, a line a change, in the diff's words.
[[nodiscard]] std::vector<std::string> writtenLines(const Mod& written);
// How many lines writtenLines gives, without making them.
[[nodiscard]] std::size_t writtenLineCount(const Mod& written);

// The record after applying: the mods that wrote something appended, in load order, each with
// the checksum of its file (`checksums[n]` for `written[n]`, an apply's records of the mods).
[[nodiscard]] ModRecord recordAfter(const ModRecord& before, std::vector<Mod> written,
                                    const std::vector<std::string>& checksums,
                                    const std::string& when);

// The game files to write, read by readNamedFileToWrite; nothing for a file left as it is.
struct InstalledFiles {
    std::optional<NamedFile> equipment;
    std::optional<NamedFile> game;
};

// Writes both files as one change (both end old, or both new, whatever stops the write) and
// the record `after` with them, as readRecordAt describes; the record is left as it is when
// `after` holds as many mods as `before`. `files` are read to write, under their writer's
// locks; `before` is the record as readRecordAt read it, and nothing is written when another
// writer of mods changed it since. Returns a line for each file written: "12 bytes changed in
// the equipment file ...".
std::vector<std::string>
writeFilesAndRecord(const InstalledFiles& files, const std::optional<Bytes>& equipment,
                    const std::optional<Bytes>& game, const InstallationPaths& paths,
                    const ModRecord& before, ModRecord after, bool keepOriginals);

// The files an apply wrote and the record after it, as writeFilesAndRecord writes them.
std::vector<std::string> writeAppliedMods(const InstalledFiles& files, const ModApply& applied,
                                          const InstallationPaths& paths, const ModRecord& before,
                                          ModRecord after, bool keepOriginals);

// The original kept of a game file ("<file>.orig", see keep_original.h), or nothing when none
// is kept yet. Throws Failure when one is there and cannot be read, or is no such file.
[[nodiscard]] std::optional<NamedFile> readOriginalOf(const NamedFile& file,
                                                      const Warnings& warnings = {});

// The mod of each game file's changes against its original kept beside it; nothing when
// neither file has one. A file not given (nullptr) is left out. Throws as makeMod does.
[[nodiscard]] std::optional<Mod> makeModOfOriginals(const std::string& name,
                                                    const std::string& description,
                                                    const NamedFile* equipment,
                                                    const NamedFile* game,
                                                    const Warnings& warnings = {});

} // namespace kavrell::data
