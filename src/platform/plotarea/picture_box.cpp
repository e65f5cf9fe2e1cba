#include "platform/plotarea/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>

#include <cmath>
#include <cstdint>

namespace kurvix {
namespace {

// The codes of the buttons held, or of the one button that changed; 0 for any
// other button.
std::int16_t ButtonsCode(Qt::MouseButtons buttons) {
    std::int16_t code = 0;
    if (buttons & Qt::LeftButton) {
        code |= MouseButton::Left;
    }
    if (buttons & Qt::RightButton) {
        code |= MouseButton::Right;
    }
    if (buttons & Qt::MiddleButton) {
        code |= MouseButton::Middle;
    }
    if (buttons & Qt::BackButton) {
        code |= MouseButton::Back;
    }
    if (buttons & Qt::ForwardButton) {
        code |= MouseButton::Forward;
    }
    return code;
}

std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    std::int16_t code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code |= ShiftKey::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= ShiftKey::Ctrl;
    }
    if (modifiers & Qt::AltModifier) {
        code |= ShiftKey::Alt;
    }
    return code;
}

Colour FromQColor(const QColor& colour) {
    return Rgb(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue()));
}

void CopyStrip(QPainter& painter, const QImage& screen, const QRect& rect) {
    painter.setClipRect(rect);
    painter.drawImage(rect.topLeft(), screen, rect);
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), repaint_(*this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held are delivered too (with no buttons).
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Plot area"));
    setAccessibleDescription(
        QStringLiteral("The plotted curves. Hold the left mouse button to show a crosshair and "
                       "read the position in the window title."));
    SetForeColor(FromQColor(palette().color(QPalette::WindowText)));
    SyncResolution();
    SyncSize();
}

void PictureBox::ChangedAll() {
    const QSize device = Layers().DeviceSize();
    repaint_.NoteAllChanged({0, 0, device.width() - 1, device.height() - 1});
}

void PictureBox::LayersRemade() {
    const QSize device = Layers().DeviceSize();
    repaint_.LayersRemade(device.width(), device.height(), Layers().PixelRatio());
}

void PictureBox::SyncResolution() {
    SetResolution(logicalDpiX(), logicalDpiY(), devicePixelRatioF());
}

void PictureBox::QueueSystemRepaint() {
    if (systemRepaintQueued_) {
        return;
    }
    systemRepaintQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            systemRepaintQueued_ = false;
            // The image the next plot draws into is made now, while the area is
            // shown anew, as the window's own backing store is: the plot then
            // finds its memory ready.
            if (isVisible()) {
                PersistentImage();
            }
            ShowPersistentAgain();
            repaint_.Flush();
        },
        Qt::QueuedConnection);
}

// Only copies the screen layer's changed rectangles to the widget.
void PictureBox::paintEvent(QPaintEvent* event) {
    SyncResolution();
    SyncSize();
    const RepaintScheduler::HandedOver handed = repaint_.TakeHandedOver();
    const LayerPair& layers = Layers();
    if (!layers.HasPixels()) {
        return;
    }
    QPainter painter(this);
    const QImage* screen = layers.ScreenIfDrawn();
    if (screen == nullptr) {
        // The system clip keeps this to the event's region.
        painter.fillRect(event->rect(), QColor(Qt::white));
        return;
    }
    const double ratio = layers.PixelRatio();
    if (ratio == 1.0) {
        // Under the event's many-rectangle clip Qt would blend span by span; with
        // one rectangle at a time it copies.
        const QRegion& region = event->region();
        const QRect bounds = region.boundingRect();
        const bool compact = static_cast<qint64>(bounds.width()) * bounds.height() <= 32 * 32;
        if (compact || region.rectCount() == 1) {
            CopyStrip(painter, *screen, bounds);
            return;
        }
        // Qt cuts the region into bands, so crossing strips come back as several
        // times as many rectangles; when the region is just what was handed over,
        // the strips themselves are fewer copies and clips.
        if (handed.count > 0 && region == handed.region) {
            for (int i = 0; i < handed.count; ++i) {
                CopyStrip(painter, *screen, handed.strips[static_cast<std::size_t>(i)]);
            }
            return;
        }
        for (const QRect& rect : region) {
            CopyStrip(painter, *screen, rect);
        }
        return;
    }
    const QRect whole = screen->rect();
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        const int left = static_cast<int>(std::floor(rect.left() * ratio));
        const int top = static_cast<int>(std::floor(rect.top() * ratio));
        const int right = static_cast<int>(std::ceil((rect.right() + 1) * ratio));
        const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) * ratio));
        const QRect source = QRect(left, top, right - left, bottom - top) & whole;
        painter.drawImage(QPointF(source.left() / ratio, source.top() / ratio), *screen, source);
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncSize();
    QueueSystemRepaint();
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SyncResolution();
    SyncSize();
    QueueSystemRepaint();
}

// A press, release or double click of one of the buttons the plot area knows,
// handed to `handler` of the event sink with the position in its coordinates.
void PictureBox::ForwardButton(QMouseEvent* event, ButtonHandler handler) {
    const std::int16_t button = ButtonsCode(event->button());
    if (EventSink() != nullptr && button != 0) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        (EventSink()->*handler)(button, ShiftCode(event->modifiers()), PointerX(at.x()),
                                PointerY(at.y()));
    }
    event->accept();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    ForwardButton(event, &PlotAreaEvents::PictureMouseDown);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    ForwardButton(event, &PlotAreaEvents::PictureDoubleClick);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    ForwardButton(event, &PlotAreaEvents::PictureMouseUp);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (EventSink() != nullptr) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        EventSink()->PictureMouseMove(ButtonsCode(event->buttons()), ShiftCode(event->modifiers()),
                                      PointerX(at.x()), PointerY(at.y()));
    }
    event->accept();
}

void PictureBox::wheelEvent(QWheelEvent* event) {
    // A mouse wheel's click is 120; a touchpad sends small steps of the same scale.
    const double notches = event->angleDelta().y() / 120.0;
    if (EventSink() != nullptr && notches != 0.0) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        EventSink()->PictureWheel(notches, ShiftCode(event->modifiers()), PointerX(at.x()),
                                  PointerY(at.y()));
    }
    event->accept();
}

}  // namespace kurvix
