// SPDX-License-Identifier: GPL-3.0-or-later
#include "named_file.h"

#include "formats/byte_store.h"
#include "formats/equipment_file.h"
#include "formats/purchase_table.h"
#include "platform/failure.h"
#include "platform/journaled_write.h"
#include "platform/keep_original.h"
#include "platform/paths.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace kavrell::data {

namespace {

// The warnings go where the caller wants them, to the standard error when it said nowhere.
Warnings warningsTo(const Warnings& warnings) {
    // An empty Warnings callable falls back to the standard error, with each message prefixed
    // "warning: ".
    if (warnings)
        return warnings;
    return [](const std::string& message) { std::cerr << "warning: " << message << "\n"; };
}

// An empty typed path takes the default. `onDisk` is resolved from whichever was chosen, and no
// bytes are read yet.
NamedFile named(std::string_view typed, std::string_view what, std::string_view defaultPath) {
    NamedFile file;
    file.what = what;
    file.typed = typed.empty() ? defaultPath : typed;
    file.onDisk = resolvePath(file.typed);
    return file;
}

[[noreturn]] void cannotRead(const NamedFile& file, const std::string& error) {
    throw Failure("Cannot read " + file.describe() + ": " + error + ".");
}

// A file given as the equipment file must be one, and one given as the game executable must
// not be an equipment file: `import-units one.csv kavrell.exe` once wrote a record into the game.
void refuseTheWrongFile(const NamedFile& file, ByteStore& bytes, long long size) {
    // The check is chosen by `what`. A file named anything else gets no kind check.
    if (file.what == kEquipmentFile)
        checkIsEquipmentFile(bytes, size, file.describe());
    else if (file.what == kGameFile)
        checkIsGameExecutable(bytes, size, file.describe());
}

void refuseTheWrongFile(const NamedFile& file) {
    // The whole file's bytes are wrapped so that the same checks serve files held in memory and
    // files read in pieces.
    BytesView bytes(file.bytes);
    refuseTheWrongFile(file, bytes, static_cast<long long>(file.bytes.size()));
}

// The few bytes of a file read a piece at a time that tell what the file is.
class PieceBytes final : public ByteStore {
  public:
    PieceBytes(const NamedFile& file, const FilePieces& pieces) : file_(file), pieces_(pieces) {}
    // An offset outside the file yields 0 without a read. A read that fails throws a Failure
    // through cannotRead.
    [[nodiscard]] std::uint8_t readByte(long long offset) override {
        std::uint8_t byte = 0;
        std::string error;
        if (offset >= 0 && static_cast<std::size_t>(offset) < pieces_.size() &&
            !pieces_.readAt(static_cast<std::size_t>(offset), {&byte, 1}, &error))
            cannotRead(file_, error);
        return byte;
    }
    // The store is for reading the kind check's bytes only, so any write is a logic error.
    void writeByte(long long, std::uint8_t) override {
        throw std::logic_error("a file read in pieces was written");
    }

  private:
    const NamedFile& file_;
    const FilePieces& pieces_;
};

} // namespace

std::string NamedFile::describe() const {
    return describeFile(what, typed, onDisk);
}

NamedFile readNamedFile(std::string_view typed, std::string_view what, std::string_view defaultPath,
                        const Warnings& warnings) {
    // The file is read first and then refused when it is not the kind `what` names.
    NamedFile file = readNamedFileToCheck(typed, what, defaultPath, warnings);
    refuseTheWrongFile(file);
    return file;
}

NamedFile readNamedFileToCheck(std::string_view typed, std::string_view what,
                               std::string_view defaultPath, const Warnings& warnings) {
    NamedFile file = named(typed, what, defaultPath);
    // A write left unfinished is only warned of, and the file is still read. The warning also
    // marks the file as maybe half written, so later steps can tell.
    warnOfUnfinishedWrite(systemPath(file.onDisk), file.describe(),
                          [&file, warn = warningsTo(warnings)](const std::string& message) {
                              warn(message);
                              file.mayBeHalfWritten = true;
                          });
    std::string error;
    std::shared_ptr<const FileContents> contents =
        FileContents::open(systemPath(file.onDisk), &error);
    if (!contents)
        cannotRead(file, error);
    file.bytes = contents->bytes();
    // `keep` holds the contents that `bytes` was taken from, keeping them alive as long as the
    // NamedFile.
    file.keep = std::move(contents);
    return file;
}

void NamedFileInPieces::read(std::size_t offset, std::span<std::uint8_t> into) const {
    std::string error;
    if (!pieces->readAt(offset, into, &error))
        cannotRead(file, error);
}

NamedFileInPieces openNamedFileInPieces(std::string_view typed, std::string_view what,
                                        std::string_view defaultPath, const Warnings& warnings) {
    // The pieces start null and are set only once the file opens, so a failed open throws before
    // anything uses them.
    NamedFileInPieces opened{named(typed, what, defaultPath), nullptr};
    NamedFile& file = opened.file;
    warnOfUnfinishedWrite(systemPath(file.onDisk), file.describe(),
                          [&file, warn = warningsTo(warnings)](const std::string& message) {
                              warn(message);
                              file.mayBeHalfWritten = true;
                          });
    std::string error;
    opened.pieces = FilePieces::open(systemPath(file.onDisk), &error);
    if (!opened.pieces)
        cannotRead(file, error);
    // The kind check reads single bytes through PieceBytes, so only the bytes it asks for are read
    // from disk.
    PieceBytes bytes(file, *opened.pieces);
    refuseTheWrongFile(file, bytes, static_cast<long long>(opened.pieces->size()));
    return opened;
}

// The bytes are a copy of the file's own, not a view of it, so that the write can see whether
// another program changed the file meanwhile.
NamedFile readNamedFileToWrite(std::string_view typed, std::string_view what,
                               std::string_view defaultPath, const Warnings& warnings) {
    NamedFile file = named(typed, what, defaultPath);
    // The lock is taken before the copy is made, so the bytes are the file as it stood under the
    // lock. It is shared, so copies of the NamedFile share one lock.
    file.lock = std::make_shared<const WriterLock>(
        lockForWriting(systemPath(file.onDisk), file.describe(), warningsTo(warnings)));
    std::string error;
    std::shared_ptr<const FileContents> contents =
        FileContents::copy(systemPath(file.onDisk), &error);
    if (!contents)
        cannotRead(file, error);
    file.bytes = contents->bytes();
    file.keep = std::move(contents);
    refuseTheWrongFile(file);
    return file;
}

// A file made in memory has no typed or on-disk path and no lock, so readyToChange refuses to
// write it. `held` keeps its bytes alive.
NamedFile namedFileInMemory(std::string what, Bytes bytes) {
    auto held = std::make_shared<const Bytes>(std::move(bytes));
    return NamedFile{std::move(what), "", "", *held, held, nullptr, false};
}

namespace {

// Whether the file takes a change at all; when it does, checks that it can be written and keeps
// its original first, or raises Failure, writing nothing.
bool readyToChange(const NamedFile& file, ByteSpan changed, bool keepOriginals) {
    // Every write needs the lock taken by readNamedFileToWrite.
    if (!file.lock)
        throw std::logic_error("a game file is written without its writer's lock");
    // An unchanged file returns before the writable check, so its original is never kept.
    if (std::equal(changed.begin(), changed.end(), file.bytes.begin(), file.bytes.end()))
        return false;
    // The original is kept only for a file that will take the change.
    if (const std::optional<std::string> why = whyNotWritable(systemPath(file.onDisk)))
        throw Failure("Nothing was written to " + file.describe() +
                      ": it cannot be written: " + *why + ".");
    // The kept original is the file's bytes as read under the lock.
    if (keepOriginals)
        if (const std::optional<std::string> why =
                keepOriginal(systemPath(file.onDisk), file.bytes))
            throw Failure("Nothing was written to " + file.describe() + ": " + *why);
    return true;
}

} // namespace

// Returns 0 for a file that would not change; otherwise it returns whatever applyChangedBytes
// returns.
std::size_t writeChangedBytes(const NamedFile& file, ByteSpan changed, bool keepOriginals) {
    if (!readyToChange(file, changed, keepOriginals))
        return 0;
    return applyChangedBytes(*file.lock, file.describe(), file.bytes, changed);
}

std::array<std::size_t, 2> writeChangedBytesTogether(const NamedFile& first, ByteSpan firstChanged,
                                                     const NamedFile& second,
                                                     ByteSpan secondChanged, bool keepOriginals) {
    // Both files are readied before either is written, so a Failure in either one leaves both
    // untouched.
    const bool firstChanges = readyToChange(first, firstChanged, keepOriginals);
    const bool secondChanges = readyToChange(second, secondChanged, keepOriginals);
    // When one file or both take no change, each changing file is written on its own and the other
    // counts 0. Only when both change are they written together.
    if (!firstChanges || !secondChanges)
        return {firstChanges
                    ? applyChangedBytes(*first.lock, first.describe(), first.bytes, firstChanged)
                    : 0,
                secondChanges ? applyChangedBytes(*second.lock, second.describe(), second.bytes,
                                                  secondChanged)
                              : 0};
    return applyChangedBytesTogether(
        {*first.lock, first.describe(), first.bytes, firstChanged},
        {*second.lock, second.describe(), second.bytes, secondChanged});
}

} // namespace kavrell::data
