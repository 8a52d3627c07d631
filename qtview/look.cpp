// SPDX-License-Identifier: GPL-3.0-or-later
#include "look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace kavrell {

namespace {

// Liberation Sans is a little wider than the old window's 8-point sans-serif, so it is drawn
// at 10 pixels to fit the same captions; Qt falls back to another sans-serif face where it is
// missing.
constexpr int kFontPixels = 10;

} // namespace

void applyClassicLook(QApplication& application) {
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    application.setFont(font);
}

} // namespace kavrell
