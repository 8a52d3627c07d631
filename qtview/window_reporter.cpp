// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_reporter.h"

#include "main_window.h"
#include "report_window.h"
#include "window/control_table.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace kavrell {

namespace {

QString title() {
    return QString::fromUtf8(kWindowCaption.data(), kWindowCaption.size());
}

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// "CSV (*.csv)" as Qt's name filter: the name, then the pattern in brackets, unless the name
// ends in it already.
QStringList nameFilters(const std::vector<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) {
        // A name that already ends in its pattern is kept: "CSV (*.csv)" with pattern "*.csv"
        // stays as it is, and plain "CSV" becomes "CSV (*.csv)".
        const QString pattern = QLatin1Char('(') + qText(type.pattern) + QLatin1Char(')');
        const QString name = qText(type.name);
        filters.append(name.endsWith(pattern) ? name : name + QLatin1Char(' ') + pattern);
    }
    return filters;
}

std::filesystem::path chosenPath(const QFileDialog& dialog) {
    // value(0) gives an empty string rather than failing on an empty list, and the UTF-16 route
    // keeps characters beyond ASCII in the path.
    const QString file = dialog.selectedFiles().value(0);
    return std::filesystem::path(file.toStdU16String());
}

} // namespace

void WindowReporter::failure(const std::string& message) {
    QMessageBox::critical(window_, title(), QString::fromStdString(message));
}

void WindowReporter::notice(const std::string& message) {
    QMessageBox::information(window_, title(), QString::fromStdString(message));
}

void WindowReporter::status(const std::string& line) {
    // Until setWindow is called, the status line and the standing notice are dropped.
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
    // NoButton starts the box empty, so only the two buttons added next appear.
    QMessageBox box(QMessageBox::Warning, title(), QString::fromStdString(question),
                    QMessageBox::NoButton, window_);
    QPushButton* goOn = box.addButton(QString::fromStdString(proceed), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Any way out but the proceed button, whether Escape, Cancel or the close box, gives false.
    return box.clickedButton() == goOn;
}

// Qt's own dialog rather than the desktop's, so that it looks and answers the same everywhere,
// the tests' offscreen platform included.
std::optional<std::filesystem::path>
WindowReporter::askFileToOpen(const std::string& title, const std::vector<FileType>& types) {
    QFileDialog dialog(window_, qText(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(types));
    // Cancelling, or accepting with no file selected, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosenPath(dialog);
}

// The dialog asks before it replaces a file.
std::optional<SaveChoice> WindowReporter::askFileToSave(const std::string& title,
                                                        const std::string& suggestedName,
                                                        const std::vector<FileType>& types) {
    QFileDialog dialog(window_, qText(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that does not yet exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(types);
    dialog.setNameFilters(filters);
    dialog.selectFile(qText(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filters were built from types in the same order, so the chosen filter's index is the
    // index of its type: with CSV and JSON, choosing JSON gives 1. indexOf gives -1 for a filter
    // not in the list, and max raises that to 0, the first type.
    return SaveChoice{chosenPath(dialog), static_cast<int>(std::max<qsizetype>(
                                              0, filters.indexOf(dialog.selectedNameFilter())))};
}

void WindowReporter::showReport(const std::string& title, const std::string& text) {
    // With no accepting button there is only Close, so the dialog's result is ignored.
    ReportWindow report(window_, qText(title), qText(text));
    report.exec();
}

bool WindowReporter::confirmReport(const std::string& title, const std::string& text,
                                   const std::string& accept) {
    ReportWindow report(window_, qText(title), qText(text), qText(accept));
    // Only the accepting button accepts; Cancel, Escape and the close box all reject.
    return report.exec() == QDialog::Accepted;
}

} // namespace kavrell
