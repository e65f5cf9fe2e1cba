#include "real_window.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <cstdio>

namespace kurvix::bench {

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++count_;
    }
    return QObject::eventFilter(watched, event);
}

RealWindow::RealWindow(int plotWidth) : geometry_(GeometryForPlotWidth(plotWidth)) {
    form_.show();
    ProcessPending();
    // The layout rounds the plot area from the client area; nudge the window until
    // the plot area has the wanted width (one or two rounds).
    int clientWidth = geometry_.clientWidth;
    for (int round = 0; round < 4; ++round) {
        form_.resize(clientWidth, geometry_.clientHeight + form_.menuBar()->height());
        ProcessPending();
        const int error = Picture().width() - plotWidth;
        if (error == 0) {
            break;
        }
        clientWidth -= error > 0 ? 1 : -1;
    }
    if (Picture().width() != plotWidth) {
        std::fprintf(stderr, "plot area is %d px wide, not %d\n", Picture().width(), plotWidth);
    }
    geometry_.plotHeight = Picture().height();
}

void RealWindow::ResizeForPlotWidth(int plotWidth) {
    const WindowGeometry g = GeometryForPlotWidth(plotWidth);
    form_.resize(g.clientWidth, g.clientHeight + form_.menuBar()->height());
    ProcessPending();
}

RealWindow::~RealWindow() {
    form_.hide();
    ProcessPending();
}

void RealWindow::ProcessPending() {
    // A drawing queues a flush, the flush an update request, the request the
    // paint: each round of posted events can post the next.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::processEvents();
}

namespace {

void SendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    const QPointF local(at);
    QMouseEvent event(type, local, target.mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

}  // namespace

void RealWindow::Press(QPoint at) {
    SendMouse(Picture(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void RealWindow::MoveHeld(QPoint at) {
    SendMouse(Picture(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void RealWindow::Release(QPoint at) {
    SendMouse(Picture(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

}  // namespace kurvix::bench
