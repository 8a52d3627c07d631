// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavrell {

class ChannelTable;
class UnitEditor;
class WindowModel;

// Closes every channel, and makes the buttons follow: the equipment file and the game
// executable are then closed as far as the window shows too.
void closeEveryChannel(WindowModel& window, ChannelTable& channels, UnitEditor& units);

} // namespace kavrell
