// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/writer_lock.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kavrell {

class ChannelTable;
class Reporter;
class StatusLine;

// The right of one click to write into a game file, held by the handler to its end: while it
// lives, no other writer (kavrell-data, a second editor) writes the file. A hold that is false
// means the handler must write nothing; the status line has said why.
class WriteHold {
  public:
    WriteHold() = default;
    explicit WriteHold(std::shared_ptr<const WriterLock> lock)
        : allowed_(true), lock_(std::move(lock)) {}
    explicit operator bool() const { return allowed_; }
    // The lock on the file, or nullptr when the file's channel was not open.
    [[nodiscard]] const WriterLock* lock() const { return lock_.get(); }

  private:
    bool allowed_ = false;
    std::shared_ptr<const WriterLock> lock_;
};

// What a click does before its first write into the equipment file or the game executable:
// takes the writer's lock on the file for the rest of the click, puts back a write into it that
// was cut short (and a notice says so), and keeps the game's original: the file copied to
// "<name>.orig" beside it, once (noted on the status line).
class WriteGate {
  public:
    WriteGate(ChannelTable& channels, Reporter& reporter, StatusLine& status, bool keepOriginals);

    // For the file open on `channel` (`what` names it). When another writer is at work on the
    // file, or its original cannot be kept, the status line refuses the click and the hold is
    // false. A closed channel has nothing to lock or keep: its write fails as every write on a
    // closed channel does. A handler called by another within one click shares the caller's
    // hold.
    [[nodiscard]] WriteHold open(int channel, std::string_view what);

    // The lock alone, for a click that reads the file and may yet decide to write nothing
    // (Save Changes' question): it then keeps no original. Its writes still go through open().
    [[nodiscard]] WriteHold lock(int channel);

    // For a click that opens the file to read it (Open File): puts back a write into it that
    // was cut short, as a writing click does, so that the boxes never show half-written
    // values. While another writer is at work, there is nothing to put back yet.
    void settle(int channel);

  private:
    [[nodiscard]] bool keptOriginal(const std::string& file, std::string_view what);

    ChannelTable& channels_;
    Reporter& reporter_;
    StatusLine& status_;
    bool keepOriginals_;
    std::map<std::string, std::weak_ptr<const WriterLock>> held_; // by path on disk
};

} // namespace kavrell
