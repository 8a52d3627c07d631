#include "dispatcher.h"

#include "platform/channels.h"
#include "platform/failure.h"

namespace kavrell {

Dispatcher::Dispatcher(WindowModel& window, ChannelTable& channels, Reporter& reporter)
    : window_(window), channels_(channels), reporter_(reporter) {}

std::string Dispatcher::keyOf(ControlId id) {
    return std::string(id.name) + "/" + std::to_string(id.index);
}

void Dispatcher::bind(ControlId control, Handler handler) {
    handlers_[keyOf(control)] = std::move(handler);
}

void Dispatcher::bindOptions(std::string_view array, OptionHandler handler) {
    optionHandlers_[std::string(array)] = std::move(handler);
}

bool Dispatcher::accepts(ControlId control) const {
    return !ended_ && window_.usable(control);
}

void Dispatcher::redraw() const {
    if (afterClick_)
        afterClick_();
}

void Dispatcher::click(ControlId button) {
    const auto found = handlers_.find(keyOf(button));
    if (accepts(button) && found != handlers_.end())
        run(found->second);
    redraw();
}

void Dispatcher::clickOption(std::string_view array, int member) {
    if (accepts({array, member})) {
        window_.selectOption(array, member);
        const auto found = optionHandlers_.find(array);
        if (found != optionHandlers_.end())
            run([&handler = found->second, member] { handler(member); });
    }
    redraw();
}

void Dispatcher::clickItem(ControlId list, int index) {
    if (accepts(list)) {
        window_.selectItem(list, index);
        const auto found = handlers_.find(keyOf(list));
        if (found != handlers_.end())
            run(found->second);
    }
    redraw();
}

void Dispatcher::run(const Handler& handler) {
    running_ = true;
    try {
        handler();
    } catch (const Failure& failure) {
        channels_.closeAll();
        ended_ = true;
        redraw();
        reporter_.fatal(failure.what());
        finish(1);
    }
    running_ = false;
}

void Dispatcher::end() {
    if (ended_ || running_)
        return;
    channels_.closeAll();
    finish(0);
}

void Dispatcher::finish(int status) {
    ended_ = true;
    exitStatus_ = status;
    if (onEnd_)
        onEnd_(status);
}

} // namespace kavrell
