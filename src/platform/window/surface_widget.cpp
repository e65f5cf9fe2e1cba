#include "platform/window/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

namespace kurvix {

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent), text_(*this, font()) {
    // paintEvent fills every pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void SurfaceWidget::SetBackground(const QColor& colour) {
    text_.SetBackground(colour);
    QPalette shades = palette();
    shades.setColor(QPalette::Window, colour);
    setPalette(shades);
    update();
}

void SurfaceWidget::PrintText(QPointF topLeftTwips, const QString& text) {
    QRect dropped;
    const QRect bounds = text_.PrintText(topLeftTwips, text, dropped);
    if (!dropped.isNull()) {
        update(dropped);
    }
    if (!bounds.isNull()) {
        update(bounds);
    }
}

void SurfaceWidget::Clear() {
    text_.Clear();
    EraseRemovedLater();
}

// After the handler that cleared has printed what it prints: Qt asks for the
// repaint at a lower priority than this call, so the paint it brings sees both.
void SurfaceWidget::EraseRemovedLater() {
    if (erasePending_) {
        return;
    }
    erasePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            erasePending_ = false;
            for (const QRect& bounds : text_.TakeRemoved()) {
                update(bounds);
            }
        },
        Qt::QueuedConnection);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    text_.Paint(painter, event->rect(), devicePixelRatioF());
    emit Painted();
}

// A new widget font changes what the text font resolves to.
void SurfaceWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        text_.SetBaseFont(font());
    }
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized();
}

}  // namespace kurvix
