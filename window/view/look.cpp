#include "look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace kavrell {

namespace {

// Liberation Sans has the metrics of the old window's 8-point sans-serif; Qt falls back to
// another sans-serif face where it is missing.
constexpr int kFontPixels = 11;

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
