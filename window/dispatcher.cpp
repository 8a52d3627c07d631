// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"

#include "platform/channels.h"
#include "platform/failure.h"

#include <stdexcept>

namespace kavrell {

namespace {

// Marks a handler as running for as long as it runs, however it leaves.
class RunningGuard {
  public:
    // Setting the flag in the constructor and clearing it in the destructor means an exception
    // leaving the handler still clears running_.
    explicit RunningGuard(bool& running) : running_(running) { running_ = true; }
    ~RunningGuard() { running_ = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

  private:
    bool& running_;
};

} // namespace

Dispatcher::Dispatcher(WindowModel& window, ChannelTable& channels, Reporter& reporter)
    : window_(window), channels_(channels), reporter_(reporter) {}

void Dispatcher::bind(ControlId control, Handler handler) {
    // Handlers are keyed by the control's position in the window, so binding the same control
    // again replaces its handler.
    handlers_[window_.position(control)] = std::move(handler);
}

void Dispatcher::bindOptions(ControlArray array, OptionHandler handler) {
    // Only member 0 is checked: the array counts as present when its first member exists.
    if (!window_.has(array(0)))
        throw std::logic_error("no control array " + std::string(array.name));
    // The transparent comparator lets clickOption look the handler up by the array's string_view
    // name without building a string.
    optionHandlers_[std::string(array.name)] = std::move(handler);
}

void Dispatcher::bindMenuItem(MenuCommand command, Handler handler) {
    menuHandlers_[command] = std::move(handler);
}

bool Dispatcher::accepts(ControlId control) const {
    return !ended_ && window_.usable(control);
}

void Dispatcher::redraw() const {
    if (afterClick_)
        afterClick_();
}

void Dispatcher::click(ControlId button) {
    const auto found = handlers_.find(window_.position(button));
    if (accepts(button) && found != handlers_.end())
        run(found->second);
    redraw();
}

void Dispatcher::clickOption(ControlArray array, int member) {
    if (accepts(array(member))) {
        // The option is selected before its handler runs, so the handler sees the new selection;
        // an array with no handler still changes selection.
        window_.selectOption(array, member);
        const auto found = optionHandlers_.find(array.name);
        if (found != optionHandlers_.end())
            run([&handler = found->second, member] { handler(member); });
    }
    redraw();
}

void Dispatcher::clickItem(ControlId list, int index) {
    if (accepts(list)) {
        // The item is selected first, and the handler is the one bound to the list control itself
        // through bind.
        window_.selectItem(list, index);
        const auto found = handlers_.find(window_.position(list));
        if (found != handlers_.end())
            run(found->second);
    }
    redraw();
}

void Dispatcher::chooseMenuItem(MenuCommand command) {
    const auto found = menuHandlers_.find(command);
    // Menu items belong to no control, so accepts is skipped, but none starts while another
    // handler is still running.
    if (!ended_ && !running_ && found != menuHandlers_.end())
        run(found->second);
    redraw();
}

void Dispatcher::afterAction(bool failed) const {
    if (afterAction_)
        afterAction_(failed);
}

void Dispatcher::type(ControlId box, std::string text) {
    // Typing only stores the text and tells the editors, as not failed; no afterClick_ redraw
    // follows.
    window_.setText(box, std::move(text));
    afterAction(false);
}

// The window is drawn as the failure left it before the report is shown over it.
void Dispatcher::run(const Handler& handler) {
    const RunningGuard guard(running_);
    // The snapshot maps channel number to file and is taken before the handler can open anything.
    const std::map<int, std::string> openBefore = channels_.openFiles();
    try {
        handler();
    } catch (const Failure& failure) {
        closeChannelsOpenedSince(openBefore);
        afterAction(true);
        redraw();
        reporter_.failure(failure.what());
        return;
    }
    afterAction(false);
}

// A channel counts as open before the click only while it is still open on the same file.
void Dispatcher::closeChannelsOpenedSince(const std::map<int, std::string>& openBefore) {
    for (const auto& [channel, file] : channels_.openFiles()) {
        const auto before = openBefore.find(channel);
        // Example: channel 2 open on one file before and after stays open; channel 2 reopened on
        // another file, or a new channel 3, is closed.
        if (before == openBefore.end() || before->second != file)
            channels_.close(channel);
    }
}

void Dispatcher::end() {
    // End during a handler is ignored, not deferred; a second End does nothing.
    if (ended_ || running_)
        return;
    channels_.closeAll();
    ended_ = true;
    if (onEnd_)
        onEnd_(0);
}

} // namespace kavrell
