// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include <algorithm>
#include <cstdio>

namespace kavrell::data {

namespace {

// The grid's cells share the width left between the margins and the row labels; the integer
// division can leave the grid up to kTypeCount − 1 pixels short of the right margin.
constexpr int kMargin = 24;
constexpr int kLabelWidth = 96;
constexpr int kCellWidth = (kPictureWidth - 2 * kMargin - kLabelWidth) / kTypeCount;
constexpr int kCellHeight = 30;
constexpr int kGridTop = 80;
// The bar sits 36 pixels below the grid's last row, leaving room for its caption, which
// tablePictureSvg draws 12 pixels above kBarTop.
constexpr int kBarTop = kGridTop + kCellHeight * kCountryCount + 36;
constexpr int kBarHeight = 36;
constexpr int kBarWidth = kPictureWidth - 2 * kMargin;

struct Colour {
    int red, green, blue;
    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour kUnitColour{0x2f, 0x5d, 0x9e};
constexpr Colour kEndColour{0x20, 0x20, 0x20};
constexpr Colour kFreeColour{0xd8, 0xd8, 0xd8};
constexpr Colour kUnendedColour{0xc0, 0x39, 0x2b};
constexpr Colour kWhite{0xff, 0xff, 0xff};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kCellLine{0xa0, 0xa0, 0xa0};

// Eight characters hold '#', two hex digits for each of the three channels and the terminator;
// every colour made here keeps its channels within 0 to 255.
std::string hex(Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out;
}

// Escapes the four characters that would end a text element or a double-quoted attribute; the
// title goes through here both as drawn text and in the <title> element.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The SVG elements, written one after another.
class Svg {
  public:
    void rect(double x, double y, double width, double height, Colour fill) {
        out_ += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
                "\" height=\"" + number(height) + "\" fill=\"" + hex(fill) + "\"/>\n";
    }
    // Only an outline; drawGrid draws it after a cell's fill so that the line lies on top.
    void frame(double x, double y, double width, double height, Colour stroke) {
        out_ += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
                "\" height=\"" + number(height) + "\" fill=\"none\" stroke=\"" + hex(stroke) +
                "\"/>\n";
    }
    // A line of text whose middle lies at height `middle`; `anchor` is start, middle or end.
    void text(double x, double middle, std::string_view content, int size, Colour fill,
              std::string_view anchor = "start", bool bold = false) {
        // SVG's y is the baseline, so the text is moved down by 0.35 of its size to centre it:
        // size 11 at middle 95 gives y 98.85.
        out_ += "<text x=\"" + number(x) + "\" y=\"" + number(middle + 0.35 * size) +
                "\" font-size=\"" + std::to_string(size) + "\" fill=\"" + hex(fill) +
                "\" text-anchor=\"" + std::string(anchor) + "\"" +
                (bold ? " font-weight=\"bold\"" : "") + ">" + escaped(content) + "</text>\n";
    }
    // Only the elements; tablePictureSvg wraps them in the XML declaration and the <svg> element.
    [[nodiscard]] const std::string& text() const { return out_; }

  private:
    std::string out_;
};

// Empty lists white, the longest the full colour of units.
Colour shade(std::size_t units, std::size_t longest) {
    // Every list is at most `longest`, so `part` runs from 0 to 1. With 5 units of a longest 10,
    // part is 0.5 and red is 255 + (0x2f − 255) × 0.5 = 151.
    const double part =
        longest == 0 ? 0.0 : static_cast<double>(units) / static_cast<double>(longest);
    const auto mix = [part](int from, int to) {
        return static_cast<int>(from + (to - from) * part);
    };
    return {mix(255, kUnitColour.red), mix(255, kUnitColour.green), mix(255, kUnitColour.blue)};
}

void drawGrid(Svg& svg, const TableLists& table) {
    // The longest list of the whole table sets the full shade, so shades compare across every
    // cell.
    std::size_t longest = 0;
    for (const auto& list : table.lists)
        longest = std::max(longest, list.size());
    for (int type = 0; type < kTypeCount; ++type)
        svg.text(kMargin + kLabelWidth + type * kCellWidth + kCellWidth / 2.0, kGridTop - 12,
                 kTypeCaptions[type], 11, kBlack, "middle");
    for (int country = 0; country < kCountryCount; ++country) {
        const int top = kGridTop + country * kCellHeight;
        svg.text(kMargin + kLabelWidth - 6, top + kCellHeight / 2.0, kCountryCaptions[country], 11,
                 kBlack, "end");
        for (int type = 0; type < kTypeCount; ++type) {
            // List numbers count from 1, hence `list - 1` below.
            const int list = listNumber(type, country);
            const int left = kMargin + kLabelWidth + type * kCellWidth;
            // A table with fewer lists than the grid has cells shows the missing ones in the
            // unended colour, marked "?".
            const bool present = list <= static_cast<int>(table.lists.size());
            const std::size_t units = present ? table.lists[list - 1].size() : 0;
            svg.rect(left, top, kCellWidth, kCellHeight,
                     present ? shade(units, longest) : kUnendedColour);
            svg.frame(left, top, kCellWidth, kCellHeight, kCellLine);
            // The count turns white once the cell is more than half the longest, where the shade
            // is dark: with a longest 10, a list of 6 gives 12 > 10.
            svg.text(left + kCellWidth / 2.0, top + kCellHeight / 2.0,
                     present ? std::to_string(units) : "?", 11,
                     units * 2 > longest ? kWhite : kBlack, "middle");
        }
    }
}

// One stripe per slot, in table order; stripes of one colour side by side are one rectangle.
void drawSlotBar(Svg& svg, const TableLists& table) {
    // Each list adds its units and one end stripe, in table order; then come the unended slots and
    // the free tail.
    std::vector<Colour> stripes;
    for (const auto& list : table.lists) {
        stripes.insert(stripes.end(), list.size(), kUnitColour);
        stripes.push_back(kEndColour);
    }
    stripes.insert(stripes.end(), table.unended.size(), kUnendedColour);
    stripes.insert(stripes.end(), table.tail.size(), kFreeColour);
    const double stripe = static_cast<double>(kBarWidth) / kSlotCount;
    // A run ends at the first stripe of another colour, so it becomes one rectangle as wide as its
    // stripes together.
    for (std::size_t first = 0; first < stripes.size();) {
        std::size_t end = first;
        while (end < stripes.size() && stripes[end] == stripes[first])
            ++end;
        svg.rect(kMargin + stripe * static_cast<double>(first), kBarTop,
                 stripe * static_cast<double>(end - first), kBarHeight, stripes[first]);
        first = end;
    }
    svg.frame(kMargin, kBarTop, kBarWidth, kBarHeight, kBlack);

    const std::size_t ends = table.lists.size();
    // Everything but the tail and the end stripes counts as used, the unended slots among them:
    // lists of 4, 0 and 2 units, 5 unended and 10 free make 24 stripes, and 24 − 10 − 3 gives 11.
    const std::size_t used = stripes.size() - table.tail.size() - ends;
    const struct {
        Colour colour;
        std::string text;
    } legend[] = {{kUnitColour, "units: " + std::to_string(used)},
                  {kEndColour, "list ends: " + std::to_string(ends)},
                  {kFreeColour, "free: " + std::to_string(table.tail.size())}};
    // Each 14-pixel swatch starts 12 below the bar, so its middle lies 19 below it, where the text
    // is centred.
    int left = kMargin;
    for (const auto& entry : legend) {
        svg.rect(left, kBarTop + kBarHeight + 12, 14, 14, entry.colour);
        svg.text(left + 20, kBarTop + kBarHeight + 19, entry.text, 12, kBlack);
        left += 180;
    }
}

} // namespace

std::string tablePictureSvg(const TableLists& table, const std::string& title) {
    Svg svg;
    // SVG paints in the order written, so the white background comes first and everything after it
    // lies on top.
    svg.rect(0, 0, kPictureWidth, kPictureHeight, kWhite);
    svg.text(kMargin, 26, title, 16, kBlack, "start", true);
    drawGrid(svg, table);
    svg.text(kMargin, kBarTop - 12, "The " + std::to_string(kSlotCount) + " slots of the table", 12,
             kBlack);
    drawSlotBar(svg, table);
    // Width, height and viewBox agree, so one unit of the drawing is one pixel.
    const std::string size = "width=\"" + std::to_string(kPictureWidth) + "\" height=\"" +
                             std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
                             std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
                             "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" " +
           size + " font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\">\n<title>" +
           escaped(title) + "</title>\n" + svg.text() + "</svg>\n";
}

} // namespace kavrell::data
