// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_file.h"

#include "platform/channels.h"
#include "platform/failure.h"
#include "platform/keep_original.h"
#include "platform/paths.h"

namespace kavrell::data {

namespace {

// The tool holds no channel of the editor's; any number does.
constexpr int kWriteChannel = 1;

} // namespace

std::string GameFile::describe() const {
    return describeFile(what, typed, onDisk);
}

GameFile readGameFile(std::string_view typed, std::string_view what, std::string_view defaultPath) {
    GameFile file;
    file.what = what;
    // An empty path takes the default, and `typed` keeps that default so that describe() names the
    // path actually used.
    file.typed = typed.empty() ? defaultPath : typed;
    file.onDisk = resolvePath(file.typed);
    std::string error;
    std::shared_ptr<const FileContents> contents =
        FileContents::open(systemPath(file.onDisk), &error);
    if (!contents)
        throw Failure("Cannot read " + file.describe() + ": " + error + ".");
    // `bytes` views the opened contents, and `keep` shares their ownership so that the view stays
    // valid as long as the GameFile does.
    file.bytes = contents->bytes();
    file.keep = std::move(contents);
    return file;
}

GameFile gameFileInMemory(std::string what, Bytes bytes) {
    auto held = std::make_shared<const Bytes>(std::move(bytes));
    // No path is recorded; the span views *held, which `keep` keeps alive.
    return GameFile{std::move(what), "", "", *held, held};
}

std::size_t writeChangedBytes(const GameFile& file, const Bytes& changed, bool keepOriginals) {
    std::vector<std::size_t> offsets;
    // Every index where the new bytes differ or lie past the file's end is written; file bytes
    // past the end of `changed` are left as they are.
    for (std::size_t at = 0; at < changed.size(); ++at)
        if (at >= file.bytes.size() || changed[at] != file.bytes[at])
            offsets.push_back(at);
    // With no differences the file is neither checked nor touched, so an unwritable file that
    // needs no change does not fail.
    if (offsets.empty())
        return 0;
    // The original is kept only for a file that will take the change.
    if (const std::optional<std::string> why = whyNotWritable(systemPath(file.onDisk)))
        throw Failure("Nothing was written to " + file.describe() +
                      ": it cannot be written: " + *why + ".");
    // The original is kept after the writability check and before the first byte, so a failure
    // here leaves the file unwritten.
    if (keepOriginals)
        if (const std::optional<std::string> why = keepOriginal(systemPath(file.onDisk)))
            throw Failure("Nothing was written to " + file.describe() + ": " + *why);
    ChannelTable channels;
    channels.open(kWriteChannel, file.onDisk, file.what);
    for (std::size_t at : offsets)
        channels.writeByte(kWriteChannel, static_cast<long long>(at), changed[at]);
    return offsets.size();
}

} // namespace kavrell::data
