// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavrell {

class ChannelTable;
class UnitEditor;
class WindowModel;

// Closes every channel, and makes the buttons follow: the equipment file and the game
// executable are then closed as far as the window shows too.
void closeEveryChannel(WindowModel& window, ChannelTable& channels, UnitEditor& units);

// Makes the buttons that show the equipment file and the game executable open (a disabled
// "Open File", the caption "Close EXE file") show them closed where their channel is not open:
// after a failure closed the channels of the click that opened them, or a handler closed all.
void makeButtonsFollowTheFiles(WindowModel& window, const ChannelTable& channels,
                               UnitEditor& units);

} // namespace kavrell
