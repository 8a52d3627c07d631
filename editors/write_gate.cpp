// SPDX-License-Identifier: GPL-3.0-or-later
#include "write_gate.h"

#include "platform/channels.h"
#include "platform/journaled_write.h"
#include "platform/keep_original.h"
#include "platform/paths.h"
#include "status_line.h"
#include "window/reporter.h"

namespace kavrell {

namespace fs = std::filesystem;

WriteGate::WriteGate(ChannelTable& channels, Reporter& reporter, StatusLine& status,
                     bool keepOriginals)
    : channels_(channels), reporter_(reporter), status_(status), keepOriginals_(keepOriginals) {}

WriteHold WriteGate::open(int channel, std::string_view what) {
    // The original is kept only when the lock was granted, a file is open and keepOriginals is
    // set. A closed channel gives a true hold with a null lock.
    WriteHold hold = lock(channel);
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    if (hold && file && keepOriginals_ && !keptOriginal(*file, what))
        return {};
    return hold;
}

WriteHold WriteGate::lock(int channel) {
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    if (!file)
        return WriteHold(nullptr);
    // held_ keeps only weak pointers, so a lock lives as long as some WriteHold for it. A second
    // call within one click shares that lock instead of taking it again.
    if (std::shared_ptr<const WriterLock> held = held_[*file].lock())
        return WriteHold(std::move(held));
    const std::string described = channels_.nameOf(channel);
    std::optional<WriterLock> taken = WriterLock::tryTake(systemPath(*file), described);
    if (!taken) {
        status_.refuse("Nothing was written into " + described +
                       ": another program is writing it now (kavrell-data, or a second "
                       "editor). Try again when it has finished.");
        return {};
    }
    // The unfinished write is rolled back only once this editor holds the lock, so no other writer
    // is mid-write.
    if (const std::optional<std::string> done = rollBackUnfinishedWrite(*taken, described))
        reporter_.notice(*done);
    auto shared = std::make_shared<const WriterLock>(std::move(*taken));
    held_[*file] = shared;
    return WriteHold(std::move(shared));
}

void WriteGate::settle(int channel) {
    const std::optional<std::string> file = channels_.pathOnDisk(channel);
    // Does nothing when this editor already holds the file's lock. Otherwise the lock is taken
    // only for the rollback and is released at the end of the if, never entering held_.
    if (!file || held_[*file].lock())
        return;
    const std::string described = channels_.nameOf(channel);
    if (const std::optional<WriterLock> taken = WriterLock::tryTake(systemPath(*file), described))
        if (const std::optional<std::string> done = rollBackUnfinishedWrite(*taken, described))
            reporter_.notice(*done);
}

// The copy is noted on the status line only when this click made it.
bool WriteGate::keptOriginal(const std::string& file, std::string_view what) {
    const fs::path copy = originalCopyOf(systemPath(file));
    std::error_code error;
    // Existence is tested before and after keepOriginal, so the copy is noted only when it
    // appeared during this call. The error_code overloads turn a failed check into "no copy"
    // instead of throwing.
    const bool keptBefore = fs::exists(copy, error);
    if (const std::optional<std::string> problem = keepOriginal(systemPath(file))) {
        status_.refuse(*problem + " Nothing was written into " + std::string(what) + ".");
        return false;
    }
    if (!keptBefore && fs::exists(copy, error)) {
        const std::u8string name = copy.filename().u8string();
        status_.note("kept the original as " + std::string(name.begin(), name.end()));
    }
    return true;
}

} // namespace kavrell
