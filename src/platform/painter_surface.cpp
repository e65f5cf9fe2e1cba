#include "platform/painter_surface.h"

#include <QPaintEngine>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "platform/pixel_raster.h"

namespace kurvix {

namespace {

// As in the window's plot area: plot coordinates arrive as 32-bit floats, so a
// position meant to lie on a pixel boundary can come back a hair short of it.
double SnapToBoundary(double px) {
    constexpr double Tolerance = 1.0 / 1024.0;
    const double boundary = std::ceil(px);
    return boundary - px < Tolerance ? boundary : px;
}

QColor ToQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

int WholePixels(double value) {
    return std::isfinite(value) && value > 0.0 ? static_cast<int>(std::lround(value)) : 0;
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, const PlotAreaPlace& place)
    : painter_(painter), place_(place) {
    map_.SetTwipsPerPixel(place.twipsPerPixelX, place.twipsPerPixelY);
    map_.SetPixelSize(WholePixels(place.pixels.width()), WholePixels(place.pixels.height()));
}

PainterSurface::~PainterSurface() {
    Finish();
}

void PainterSurface::SetScaleModePixels() {
    map_.SetPixelMode();
}

void PainterSurface::Scale(double x1, double y1, double x2, double y2) {
    map_.SetUserScale(x1, y1, x2, y2);
}

float PainterSurface::ScaleLeft() const {
    return static_cast<float>(map_.Left());
}

float PainterSurface::ScaleTop() const {
    return static_cast<float>(map_.Top());
}

float PainterSurface::ScaleWidth() const {
    return static_cast<float>(map_.Width());
}

float PainterSurface::ScaleHeight() const {
    return static_cast<float>(map_.Height());
}

void PainterSurface::Move(float /*left*/, float /*top*/, float /*width*/, float /*height*/) {}

void PainterSurface::SetEventSink(PlotAreaEvents* /*sink*/) {}

void PainterSurface::Refresh() {
    Finish();
}

void PainterSurface::Cls() {
    Finish();
    currentX_ = 0.0f;
    currentY_ = 0.0f;
    painter_.fillRect(place_.pixels, Qt::white);
}

void PainterSurface::SetForeColor(Colour colour) {
    if (!(colour == foreColour_)) {
        Finish();
    }
    foreColour_ = colour;
}

void PainterSurface::SetDrawWidth(std::int16_t pixels) {
    Finish();
    drawWidth_ = std::max<std::int16_t>(pixels, 1);
}

void PainterSurface::SetDrawStyle(DrawStyle style) {
    Finish();
    drawStyle_ = style;
}

void PainterSurface::SetDrawMode(DrawMode mode) {
    Finish();
    drawMode_ = mode;
}

void PainterSurface::SetCurrentPoint(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

// A position to the painter's units. A line of odd width is centred half a pixel
// in, so that one at a whole pixel position covers exactly that pixel; NaN when
// the area has no extent.
QPointF PainterSurface::ToPainter(float x, float y) const {
    const double offset = drawWidth_ % 2 == 1 ? 0.5 : 0.0;
    return QPointF(place_.pixels.left() + SnapToBoundary(map_.ToPixelX(x)) + offset,
                   place_.pixels.top() + SnapToBoundary(map_.ToPixelY(y)) + offset);
}

bool PainterSurface::Drawing() const {
    if (drawMode_ == DrawMode::Copy) {
        return true;
    }
    const QPaintEngine* engine = painter_.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster;
}

QPen PainterSurface::CurrentPen() const {
    QPen pen(ToQColor(foreColour_), drawWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // As in the window, only a one-pixel pen draws dotted: one pixel on, two off.
    if (drawStyle_ == DrawStyle::Dotted && drawWidth_ == 1) {
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(QVector<qreal>{1.0, 2.0});
    }
    return pen;
}

void PainterSurface::Line(float x1, float y1, float x2, float y2) {
    currentX_ = x2;
    currentY_ = y2;
    Segment(ToPainter(x1, y1), ToPainter(x2, y2));
}

void PainterSurface::LineTo(float x2, float y2) {
    Line(currentX_, currentY_, x2, y2);
}

void PainterSurface::Segment(QPointF from, QPointF to) {
    if (!Drawing()) {
        return;
    }
    // The pen's square stays inside the area when its centre keeps half a width
    // away from the edges.
    const double half = drawWidth_ / 2.0;
    const QRectF& area = place_.pixels;
    raster::Segment cut{from.x(), from.y(), to.x(), to.y()};
    if (!raster::ClipSegment(cut, area.left() + half, area.top() + half, area.right() - half,
                             area.bottom() - half)) {
        pathOpen_ = false;
        return;
    }
    const QPointF start(cut.x1, cut.y1);
    const QPointF end(cut.x2, cut.y2);
    if (drawStyle_ == DrawStyle::Dotted && drawWidth_ == 1) {
        Finish();
        // The dots are counted from the first end, as the window counts them: the
        // line is drawn from that pixel's edge, and the pattern keeps its phase when
        // the end was cut off.
        const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
        const QPointF along = length > 0.0 ? (end - start) / length : QPointF(1.0, 0.0);
        QPen pen = CurrentPen();
        pen.setDashOffset(std::hypot(start.x() - from.x(), start.y() - from.y()));
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawLine(start - along * half, end + along * half);
        return;
    }
    if (!pathOpen_ || start != pathEnd_ || from != start) {
        path_.moveTo(start);
    }
    path_.lineTo(end);
    pathEnd_ = end;
    pathOpen_ = to == end;
}

void PainterSurface::PSet(float x, float y) {
    currentX_ = x;
    currentY_ = y;
    Finish();
    if (!Drawing()) {
        return;
    }
    const QPointF centre = ToPainter(x, y);
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y())) {
        return;
    }
    const double half = drawWidth_ / 2.0;
    const QRectF dot =
        QRectF(centre.x() - half, centre.y() - half, drawWidth_, drawWidth_) & place_.pixels;
    if (!dot.isValid() || dot.isEmpty()) {
        return;
    }
    const QPainter::CompositionMode mode = painter_.compositionMode();
    if (drawMode_ == DrawMode::Xor) {
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter_.fillRect(dot, ToQColor(foreColour_));
    painter_.setCompositionMode(mode);
}

void PainterSurface::Finish() {
    if (path_.isEmpty()) {
        return;
    }
    const QPainter::CompositionMode mode = painter_.compositionMode();
    if (drawMode_ == DrawMode::Xor) {
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter_.strokePath(path_, CurrentPen());
    painter_.setCompositionMode(mode);
    path_.clear();
    pathOpen_ = false;
}

}  // namespace kurvix
