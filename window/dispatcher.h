// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data_menu.h"
#include "reporter.h"
#include "window_model.h"

#include <functional>
#include <map>
#include <string>

namespace kavrell {

class ChannelTable;

// Runs one click handler per click, to its end. A Failure raised anywhere inside it abandons
// the handler and every handler that called it, and ends the click, not the program: the
// channels that the click opened are closed, those open before it stay open, the editors make
// the window follow the files, and the failure is reported. The user can then correct the box
// or the path and click again.
class Dispatcher {
  public:
    using Handler = std::function<void()>;
    using OptionHandler = std::function<void(int member)>;
    using EndHandler = std::function<void(int status)>;
    using DoneHandler = std::function<void(bool failed)>;

    Dispatcher(WindowModel& window, ChannelTable& channels, Reporter& reporter);

    // Binding a control that the window does not have fails at once, when the program starts.
    void bind(ControlId control, Handler handler);
    void bindOptions(ControlArray array, OptionHandler handler);
    // A menu item's handler: it runs as a click does, whatever control has the focus.
    void bindMenuItem(MenuCommand command, Handler handler);
    // Called once when the program ends, with its exit status: 0, as only End ends it.
    void onEnd(EndHandler handler) { onEnd_ = std::move(handler); }
    // Called after every click, whether its handler ran or not: the view redraws.
    void onAfterClick(Handler handler) { afterClick_ = std::move(handler); }
    // Called after everything the user does that reaches the editors, before the view redraws:
    // every handler that a click ran (`failed` when a failure ended it, after the channels it
    // opened were closed) and every typed text. The editors make the window follow the files
    // there, and say what the click did.
    void onAfterAction(DoneHandler handler) { afterAction_ = std::move(handler); }

    // What the user does. Each reaches its handler only while the control is usable.
    void click(ControlId button);
    void clickOption(ControlArray array, int member);
    void clickItem(ControlId list, int index);
    // A Data menu item chosen by the mouse or the keyboard; a separator or an item that has no
    // handler runs nothing.
    void chooseMenuItem(MenuCommand command);
    // A text the user typed into a text box: it runs no handler.
    void type(ControlId box, std::string text);
    // End (the menu item, Ctrl+E, or the window's close box): closes every channel, asks
    // nothing, saves nothing.
    void end();

    // Only End and the close box end the program.
    [[nodiscard]] bool ended() const { return ended_; }

  private:
    [[nodiscard]] bool accepts(ControlId control) const;
    void run(const Handler& handler);
    void closeChannelsOpenedSince(const std::map<int, std::string>& openBefore);
    void redraw() const;
    void afterAction(bool failed) const;

    WindowModel& window_;
    ChannelTable& channels_;
    Reporter& reporter_;
    std::map<int, Handler> handlers_; // by the control's position in the window
    std::map<std::string, OptionHandler, std::less<>> optionHandlers_;
    std::map<MenuCommand, Handler> menuHandlers_;
    EndHandler onEnd_;
    Handler afterClick_;
    DoneHandler afterAction_;
    bool ended_ = false;
    bool running_ = false;
};

} // namespace kavrell
