// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/whole_file.h"
#include "platform/writer_lock.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kavrell::data {

// A file read whole into memory, a game file or a CSV: how the player knows it, the path as given,
// the path on disk it was looked up as (a drive-letter path goes under the Wine prefix) and its
// bytes.
struct NamedFile {
    std::string what;
    std::string typed;
    std::string onDisk; // UTF-8, as resolved
    ByteSpan bytes;
    std::shared_ptr<const void> keep; // what holds the bytes
    // For a file read to be written: the writer's lock, held from the read to the last write.
    std::shared_ptr<const WriterLock> lock;
    // A journal lay beside the file when it was read: a write into it was cut short, or is
    // running, and the file may be half written (a warning said so).
    bool mayBeHalfWritten = false;

    // `the equipment file "c:\kv\dat\kavrequp.eqp" (on disk "/home/.../kavrequp.eqp")`
    [[nodiscard]] std::string describe() const;
};

// Where a read tells of what it found but did not stop for (a journal beside the file): the
// window shows it, kavrell-data prints it. Left empty, it goes to the standard error.
using Warnings = std::function<void(const std::string&)>;

// Reads a file; a path left empty takes the game's default. Throws Failure when it cannot, and
// when a file given as the equipment file is none or one given as the game executable is an
// equipment file. Writes nothing: a journal beside the file of a write cut short is told of in
// a warning, and the file is read as it is.
[[nodiscard]] NamedFile readNamedFile(std::string_view typed, std::string_view what,
                                      std::string_view defaultPath, const Warnings& warnings = {});

// Reads a file as readNamedFile does, but takes it whatever it holds: `check` reports what is
// wrong with it instead.
[[nodiscard]] NamedFile readNamedFileToCheck(std::string_view typed, std::string_view what,
                                             std::string_view defaultPath,
                                             const Warnings& warnings = {});

// A game file opened as readNamedFile opens it (the same path, warning and refusals), to be read
// a piece at a time: `file` names it and holds no bytes.
struct NamedFileInPieces {
    NamedFile file;
    std::unique_ptr<FilePieces> pieces;

    // Fills `into` with the file's bytes from `offset` on; throws Failure as readNamedFile does
    // when it cannot.
    void read(std::size_t offset, std::span<std::uint8_t> into) const;
};
[[nodiscard]] NamedFileInPieces openNamedFileInPieces(std::string_view typed, std::string_view what,
                                                      std::string_view defaultPath,
                                                      const Warnings& warnings = {});

// Reads a file to write it, as readNamedFile does, under the writer's lock, which the file holds
// until the last copy of it is gone. Throws Failure, before reading, when another writer is
// at work on the file.
[[nodiscard]] NamedFile readNamedFileToWrite(std::string_view typed, std::string_view what,
                                             std::string_view defaultPath,
                                             const Warnings& warnings = {});

// Makes the file read by readNamedFileToWrite hold `changed`: writes the bytes that differ, and
// nothing else, so that the file ends old or new, never half of each, whatever stops the write.
// When another program changed the file since it was read, writes nothing. Before the first
// byte, the game's original is kept as "<file>.orig" unless asked not to. Returns how many
// bytes were written; throws Failure, saying what the file holds now, when it cannot write.
// Every command that writes a game file (the imports, merge) writes through here.
std::size_t writeChangedBytes(const NamedFile& file, ByteSpan changed, bool keepOriginals);

// Makes two files read by readNamedFileToWrite hold their changes as writeChangedBytes does, as
// one write: both files end old, or both new, whatever stops it. Returns how many bytes were
// written into each.
std::array<std::size_t, 2> writeChangedBytesTogether(const NamedFile& first, ByteSpan firstChanged,
                                                     const NamedFile& second,
                                                     ByteSpan secondChanged, bool keepOriginals);

// A file that holds these bytes, for tests and tools that build their data in memory.
[[nodiscard]] NamedFile namedFileInMemory(std::string what, Bytes bytes);

} // namespace kavrell::data
