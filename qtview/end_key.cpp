// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_key.h"

#include "window/user_input.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kavrell {

EndKey::EndKey(QObject* parent, std::function<void()> end) : QObject(parent), end_(std::move(end)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool EndKey::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const KeyPress press{
        key->key() == Qt::Key_E ? Key::E : Key::Other, modifiers.testFlag(Qt::ShiftModifier),
        modifiers.testFlag(Qt::ControlModifier),
        modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier)};
    // Whatever has the focus: the kind of the focused control does not matter for this key.
    if (UserInput::meaningOf(press, ControlKind::TextBox) != KeyMeaning::EndProgram)
        return false;
    end_();
    return true;
}

} // namespace kavrell
