// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/dispatcher.h"
#include "window/drawing_rules.h"
#include "window/redraw_list.h"
#include "window/user_input.h"
#include "window/window_model.h"

#include <QMainWindow>

#include <vector>

class QLabel;
class QListWidget;

namespace kavrell {

// Twips per logical pixel: the window's layout is given in twips at 96 pixels to the inch.
inline constexpr int kTwipsPerPixel = 15;

// The Qt window that draws the window model: one widget per control at its place, in its
// stacking and tab order. What the user types, ticks or selects goes into the model, clicks go
// to the dispatcher, and after every click the widgets of the changed controls are redrawn.
// Below the client area a status line, which is no control of the model, shows what the last
// click did and the standing notice; it takes no focus, and the client area keeps its place.
class MainWindow : public QMainWindow {
  public:
    MainWindow(WindowModel& window, Dispatcher& dispatcher);

    // The widget that draws a control.
    [[nodiscard]] QWidget* widget(ControlId id) const;
    [[nodiscard]] QWidget* clientArea() const { return clientArea_; }

    // Redraws the controls that changed since the last redraw.
    void redraw();

    // The status line: what the last click did, and on its right the standing notice. A line
    // too long for the room the notice leaves ends in "…" there, measured in the line's own
    // font, and shows whole on hover.
    void showStatus(const QString& line);
    void showStandingNotice(const QString& text);
    [[nodiscard]] QString statusShown() const;
    [[nodiscard]] QString standingNoticeShown() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenu();
    void placeWindow();
    void buildControls();
    void buildStatusLine();
    void fitStatus();
    QWidget* createWidget(const Control& control, QWidget* parent);
    void connectControl(const Control& control, QWidget* widget);
    QListWidget* createList(const Control& control, QWidget* parent);
    void applyStacking();
    void applyTabOrder();
    void draw(const ControlChange& change);
    void drawItems(const Control& control, QListWidget* list, bool itemsChanged);
    [[nodiscard]] int positionOf(const QWidget* shown) const;

    WindowModel& window_;
    Dispatcher& dispatcher_;
    QWidget* clientArea_ = nullptr;
    QLabel* statusText_ = nullptr;
    QString statusWhole_;
    QLabel* standingText_ = nullptr;
    std::vector<QWidget*> widgets_;
    UserInput input_;
    RedrawList redrawList_;
};

} // namespace kavrell
