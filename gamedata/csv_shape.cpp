// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_shape.h"

#include "platform/list_separator.h"

namespace kavrell::data {

namespace {

CsvShape forExcel(char separator) {
    return {"CSV for Excel on Windows, UTF-8 with " + std::string(separatorName(separator)) +
                " (*.csv)",
            {separator, true}};
}

CsvShape plainCsv() {
    return {"CSV, UTF-8 with commas (*.csv)", {',', false}};
}

} // namespace

std::vector<CsvShape> exportShapesFor(bool windows, char listSeparator) {
    if (windows)
        return {forExcel(listSeparator), plainCsv()};
    // Excel in most of Europe splits by semicolons: the second shape suits a file that goes to
    // a Windows player.
    return {plainCsv(), forExcel(';')};
}

std::vector<CsvShape> exportShapes() {
#ifdef _WIN32
    return exportShapesFor(true, localeListSeparator());
#else
    return exportShapesFor(false, localeListSeparator());
#endif
}

} // namespace kavrell::data
