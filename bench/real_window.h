#pragma once

#include <QObject>
#include <QPoint>

#include "geometry.h"
#include "platform/window/form1.h"

namespace kurvix::bench {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    long long Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long long count_ = 0;
};

// The real main window, shown offscreen and sized so that its plot area is
// `plotWidth` pixels wide with the aspect of the start window.
class RealWindow {
public:
    explicit RealWindow(int plotWidth);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    Form1& Form() { return form_; }
    PictureBox& Picture() { return form_.Picture1(); }
    Form1Handlers& Handlers() { return form_.Handlers(); }
    const WindowGeometry& Geometry() const { return geometry_; }

    // Everything posted so far, the repaints it causes included.
    static void ProcessPending();

    // Resizes the window to the client area of a plot area about `plotWidth`
    // pixels wide, once (the layout's rounding is left as it falls), and processes
    // the resize and its repaint.
    void ResizeForPlotWidth(int plotWidth);

    // Left-button events on the plot area, at pixel positions inside it.
    void Press(QPoint at);
    void MoveHeld(QPoint at);
    void Release(QPoint at);

private:
    Form1 form_;
    WindowGeometry geometry_;
};

}  // namespace kurvix::bench
