// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporter.h"
#include "window_model.h"

#include <functional>
#include <map>

namespace kavrell {

class ChannelTable;

// Runs one click handler per click, to its end. A Failure raised anywhere inside it abandons
// the handler and every handler that called it, is reported, closes every channel and ends
// the program with a non-zero status.
class Dispatcher {
  public:
    using Handler = std::function<void()>;
    using OptionHandler = std::function<void(int member)>;
    using EndHandler = std::function<void(int status)>;

    Dispatcher(WindowModel& window, ChannelTable& channels, Reporter& reporter);

    // Binding a control that the window does not have fails at once, when the program starts.
    void bind(ControlId control, Handler handler);
    void bindOptions(ControlArray array, OptionHandler handler);
    // Called once when the program ends, with its exit status.
    void onEnd(EndHandler handler) { onEnd_ = std::move(handler); }
    // Called after every click, whether its handler ran or not.
    void onAfterClick(Handler handler) { afterClick_ = std::move(handler); }

    // What the user does. Each reaches its handler only while the control is usable.
    void click(ControlId button);
    void clickOption(ControlArray array, int member);
    void clickItem(ControlId list, int index);
    // End (the menu item, Ctrl+E, or the window's close box): closes every channel, asks
    // nothing, saves nothing.
    void end();

    [[nodiscard]] bool ended() const { return ended_; }

  private:
    [[nodiscard]] bool accepts(ControlId control) const;
    void run(const Handler& handler);
    void redraw() const;
    void finish(int status);

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    std::map<int, Handler> handlers_; // by the control's position in the window
    std::map<std::string, OptionHandler, std::less<>> optionHandlers_;
    EndHandler onEnd_;
    Handler afterClick_;
    bool ended_ = false;
    bool running_ = false;
};

} // namespace kavrell
