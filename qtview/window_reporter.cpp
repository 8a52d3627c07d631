// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_reporter.h"

#include "main_window.h"
#include "window/control_table.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavrell {

namespace {

QString title() {
    return QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size());
}

} // namespace

void WindowReporter::failure(const std::string& message) {
    QMessageBox::critical(window_, title(), QString::fromStdString(message));
}

void WindowReporter::notice(const std::string& message) {
    QMessageBox::information(window_, title(), QString::fromStdString(message));
}

void WindowReporter::status(const std::string& line) {
    if (window_)
        window_->showStatus(QString::fromStdString(line));
}

void WindowReporter::standingNotice(const std::string& text) {
    if (window_)
        window_->showStandingNotice(QString::fromStdString(text));
}

// Cancel is the default answer and the one Escape gives: only a deliberate click or key on the
// other button goes on.
bool WindowReporter::ask(const std::string& question, const std::string& proceed) {
    QMessageBox box(QMessageBox::Warning, title(), QString::fromStdString(question),
                    QMessageBox::NoButton, window_);
    QPushButton* goOn = box.addButton(QString::fromStdString(proceed), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == goOn;
}

} // namespace kavrell
