// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_key.h"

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
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() != Qt::Key_E || modifiers != Qt::ControlModifier)
        return false;
    end_();
    return true;
}

} // namespace kavrell
