// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_reporter.h"

#include "window/control_table.h"

#include <QMessageBox>

namespace kavrell {

namespace {

// The caption is read by its data and size as UTF-8, so it needs no terminating null.
QString title() {
    return QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size());
}

} // namespace

// Each box is modal, and with no parent set it is shown without one.
void MessageBoxReporter::failure(const std::string& message) {
    QMessageBox::critical(parent_, title(), QString::fromStdString(message));
}

void MessageBoxReporter::notice(const std::string& message) {
    QMessageBox::information(parent_, title(), QString::fromStdString(message));
}

} // namespace kavrell
