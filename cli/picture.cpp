// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "platform/failure.h"

#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

namespace kavrell::data {

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kMargin = 24;
constexpr int kLabelWidth = 96;
// Integer division: the cells share the width left after the margins and the label column, and any
// leftover pixels stay unused at the right.
constexpr int kCellWidth = (kWidth - 2 * kMargin - kLabelWidth) / kTypeCount;
constexpr int kCellHeight = 30;
constexpr int kGridTop = 80;
// The bar starts 36 px below the last grid row. Its caption is drawn in that gap, 22 px above
// kBarTop.
constexpr int kBarTop = kGridTop + kCellHeight * kCountryCount + 36;
constexpr int kBarHeight = 36;

const QColor kUnitColour(0x2f, 0x5d, 0x9e);
const QColor kEndColour(0x20, 0x20, 0x20);
const QColor kFreeColour(0xd8, 0xd8, 0xd8);
const QColor kUnendedColour(0xc0, 0x39, 0x2b);

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Empty lists white, the longest the full colour of units.
QColor shade(std::size_t units, std::size_t longest) {
    const double part =
        longest == 0 ? 0.0 : static_cast<double>(units) / static_cast<double>(longest);
    const auto mix = [part](int from, int to) {
        return static_cast<int>(from + (to - from) * part);
    };
    return QColor(mix(255, kUnitColour.red()), mix(255, kUnitColour.green()),
                  mix(255, kUnitColour.blue()));
}

void drawGrid(QPainter& painter, const TableLists& table) {
    // The longest list over the whole table sets the shading scale for every cell.
    std::size_t longest = 0;
    for (const auto& list : table.lists)
        longest = std::max(longest, list.size());
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 8));
    for (int type = 0; type < kTypeCount; ++type)
        painter.drawText(
            QRect(kMargin + kLabelWidth + type * kCellWidth, kGridTop - 22, kCellWidth, 20),
            Qt::AlignCenter, qText(kTypeCaptions[type]));
    for (int country = 0; country < kCountryCount; ++country) {
        const int top = kGridTop + country * kCellHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRect(kMargin, top, kLabelWidth - 6, kCellHeight),
                         Qt::AlignRight | Qt::AlignVCenter, qText(kCountryCaptions[country]));
        for (int type = 0; type < kTypeCount; ++type) {
            const int list = listNumber(type, country);
            const QRect cell(kMargin + kLabelWidth + type * kCellWidth, top, kCellWidth,
                             kCellHeight);
            // List numbers start at 1, hence list - 1 below. A list number beyond the lists the
            // table holds is filled with kUnendedColour and labelled "?".
            const bool present = list <= static_cast<int>(table.lists.size());
            const std::size_t units = present ? table.lists[list - 1].size() : 0;
            painter.fillRect(cell, present ? shade(units, longest) : kUnendedColour);
            painter.setPen(QColor(0xa0, 0xa0, 0xa0));
            painter.drawRect(cell);
            // Text turns white on cells holding more than half the longest list, where the shade
            // is dark. A "?" cell has 0 units and keeps black text.
            painter.setPen(units * 2 > longest ? Qt::white : Qt::black);
            painter.drawText(cell, Qt::AlignCenter,
                             present ? QString::number(units) : QStringLiteral("?"));
        }
    }
}

// One stripe per slot, in table order.
void drawSlotBar(QPainter& painter, const TableLists& table) {
    // Each list gives one stripe per unit, followed by one end stripe. The unended slots come
    // next, then the free tail.
    std::vector<QColor> stripes;
    for (std::size_t at = 0; at < table.lists.size(); ++at) {
        stripes.insert(stripes.end(), table.lists[at].size(), kUnitColour);
        stripes.push_back(kEndColour);
    }
    stripes.insert(stripes.end(), table.unended.size(), kUnendedColour);
    stripes.insert(stripes.end(), table.tail.size(), kFreeColour);
    // Each stripe steps by the bar width divided by kSlotCount and is filled 0.3 px wider than its
    // step, so neighbouring fills overlap.
    const double stripe = static_cast<double>(kWidth - 2 * kMargin) / kSlotCount;
    for (std::size_t at = 0; at < stripes.size(); ++at)
        painter.fillRect(
            QRectF(kMargin + stripe * static_cast<double>(at), kBarTop, stripe + 0.3, kBarHeight),
            stripes[at]);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(kMargin, kBarTop, kWidth - 2 * kMargin, kBarHeight));

    const std::size_t ends = table.lists.size();
    // Subtracting the tail and the ends leaves the unit stripes plus the unended ones, so the
    // "units" legend counts both.
    const std::size_t used = stripes.size() - table.tail.size() - ends;
    const struct {
        QColor colour;
        QString text;
    } legend[] = {{kUnitColour, QStringLiteral("units: %1").arg(used)},
                  {kEndColour, QStringLiteral("list ends: %1").arg(ends)},
                  {kFreeColour, QStringLiteral("free: %1").arg(table.tail.size())}};
    // The legend entries sit 180 px apart, each a 14 px swatch with its text 20 px to the right.
    int left = kMargin;
    for (const auto& entry : legend) {
        painter.fillRect(QRect(left, kBarTop + kBarHeight + 12, 14, 14), entry.colour);
        painter.drawText(QRect(left + 20, kBarTop + kBarHeight + 10, 160, 18), Qt::AlignVCenter,
                         entry.text);
        left += 180;
    }
}

// Draws in a fixed order: white background, title, grid, bar caption, slot bar. The white fill
// also covers the PNG's QImage, whose pixels are not set beforehand.
void draw(QPainter& painter, const TableLists& table, const std::string& title) {
    painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 12, QFont::Bold));
    painter.drawText(QRect(kMargin, 12, kWidth - 2 * kMargin, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     qText(title));
    drawGrid(painter, table);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 9));
    painter.drawText(QRect(kMargin, kBarTop - 22, kWidth - 2 * kMargin, 20),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("The %1 slots of the table").arg(kSlotCount));
    drawSlotBar(painter, table);
}

} // namespace

// The ending is matched case-insensitively. ".svg" goes through QSvgGenerator and ".png" through a
// QImage. Any other ending, a painter that cannot begin on the SVG, or a PNG that cannot be saved
// throws Failure.
void drawTablePicture(const TableLists& table, const std::string& title, const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(QSize(kWidth, kHeight));
        svg.setViewBox(QRect(0, 0, kWidth, kHeight));
        svg.setTitle(qText(title));
        QPainter painter;
        if (!painter.begin(&svg))
            throw Failure("Cannot write the picture \"" + path + "\".");
        draw(painter, table, title);
        painter.end();
        return;
    }
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        throw Failure("The picture \"" + path + "\" must end in .svg or .png.");
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    draw(painter, table, title);
    painter.end();
    if (!image.save(file))
        throw Failure("Cannot write the picture \"" + path + "\".");
}

} // namespace kavrell::data
