// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace kavrell {

class ChannelTable;
class StatusLine;

// Keeps the game's originals: before a handler's first write into the equipment file or the
// game executable, that file is copied to "<name>.orig" beside it, once.
class Originals {
  public:
    Originals(ChannelTable& channels, StatusLine& status, bool keep);

    // Whether the handler may now write into the file open on `channel` (`what` names it): its
    // original is kept, or copies are off. A copy made now is noted on the status line. When
    // the copy cannot be made a notice says why, and the handler writes nothing. A closed
    // channel has nothing to keep: its write fails as every write on a closed channel does.
    [[nodiscard]] bool keptBeforeWriting(int channel, std::string_view what);

  private:
    ChannelTable& channels_;
    StatusLine& status_;
    bool keep_;
};

} // namespace kavrell
