// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_window.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrell {

ReportWindow::ReportWindow(QWidget* parent, const QString& title, const QString& text,
                           const QString& accept)
    : QDialog(parent) {
    setObjectName(QStringLiteral("reportWindow"));
    setWindowTitle(title);
    text_ = new QPlainTextEdit(text, this);
    text_->setObjectName(QStringLiteral("reportText"));
    // Read-only, and the flags set next add keyboard selection to mouse selection, so Shift with
    // the arrow keys selects text that can then be copied.
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping, each line stays one row and the fixed-width fields keep their columns.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves the focus on to the buttons instead of typing a tab.
    text_->setTabChangesFocus(true);
    // The lines of a diff line up field by field.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* buttons = new QDialogButtonBox(this);
    if (!accept.isEmpty()) {
        accept_ = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
        accept_->setObjectName(QStringLiteral("reportAccept"));
        // The accepting button is not auto-default, so Enter never gives Import unless that button
        // has the focus.
        accept_->setAutoDefault(false);
        close_ = buttons->addButton(QDialogButtonBox::Cancel);
    } else {
        close_ = buttons->addButton(QDialogButtonBox::Close);
    }
    close_->setObjectName(QStringLiteral("reportClose"));
    // Close or Cancel is the default even beside an accepting button, so Enter from the text
    // closes.
    close_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(640, 400);
    // Focus goes to the text last, after the buttons exist, so the arrow keys scroll it first.
    text_->setFocus();
}

} // namespace kavrell
