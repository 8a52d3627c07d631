// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kavrell {

// The report window of the Data menu: a text to read, select and copy, and either only "Close"
// or an accepting button ("Import") beside "Cancel", which is the default. Escape and the close
// box mean Close or Cancel. The text has the focus first, so that the arrow keys scroll it and
// Shift with them selects; Tab reaches the buttons.
class ReportWindow : public QDialog {
  public:
    // `accept` empty: only "Close".
    ReportWindow(QWidget* parent, const QString& title, const QString& text,
                 const QString& accept = {});

    [[nodiscard]] QPlainTextEdit* text() const { return text_; }
    [[nodiscard]] QPushButton* acceptButton() const { return accept_; }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }

  private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* accept_ = nullptr; // nullptr with only "Close"
    QPushButton* close_ = nullptr;  // "Close" or "Cancel"
};

} // namespace kavrell
