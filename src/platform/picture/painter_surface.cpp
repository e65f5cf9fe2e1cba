#include "platform/picture/painter_surface.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "platform/raster/pen_rules.h"
#include "platform/raster/pixel_raster.h"
#include "platform/text/window_font.h"

namespace kurvix {

namespace {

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

// As the window's plot area does: whole pixels, reported back in twips.
void PainterSurface::Move(float left, float top, float width, float height) {
    Finish();
    const double perX = place_.twipsPerPixelX;
    const double perY = place_.twipsPerPixelY;
    const PixelRect place = PlaceInPixels(left, top, width, height, perX, perY);
    place_.pixels = QRectF(place.left, place.top, place.width, place.height);
    place_.left = static_cast<float>(place.left * perX);
    place_.top = static_cast<float>(place.top * perY);
    place_.width = static_cast<float>(place.width * perX);
    place_.height = static_cast<float>(place.height * perY);
    map_.SetPixelSize(place.width, place.height);
}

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

void PainterSurface::PrintText(float x, float y, std::string_view text, float points) {
    Finish();
    const QPointF position = ToPixels(x, y);
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()) || text.empty()) {
        return;
    }
    const QFont font = WindowFontInPixels(static_cast<double>(points), place_.twipsPerPixelY, 1.0);
    painter_.save();
    painter_.setClipRect(place_.pixels, Qt::IntersectClip);
    painter_.setFont(font);
    painter_.setPen(ToQColor(foreColour_));
    const QFontMetricsF metrics(font);
    painter_.drawText(place_.pixels.topLeft() + position + QPointF(0.0, metrics.ascent()),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
}

// A line through many points is thinned to what a quarter of a pixel shows.
constexpr double DevicePerPixel = 4.0;

double PainterSurface::DeviceX(float x) const {
    return ToPixels(x, 0.0f).x() * DevicePerPixel;
}

double PainterSurface::DeviceY(float y) const {
    return ToPixels(0.0f, y).y() * DevicePerPixel;
}

// A position in pixels from the area's top-left corner; NaN when the area has no
// extent.
QPointF PainterSurface::ToPixels(float x, float y) const {
    return QPointF(raster::SnapToBoundary(map_.ToPixelX(static_cast<double>(x))),
                   raster::SnapToBoundary(map_.ToPixelY(static_cast<double>(y))));
}

// The centre of the pen for a pixel position, in the painter's units. A pen of odd
// width is centred half a pixel in, so that a line at a whole pixel position covers
// exactly that pixel; a position in the last row or column keeps the pen's square
// inside the area, where the window draws it in that row or column.
QPointF PainterSurface::PenCentre(QPointF pixels) const {
    const double offset = raster::PenCentreOffset(drawWidth_);
    const double half = drawWidth_ / 2.0;
    const QRectF& area = place_.pixels;
    const auto inside = [&](double position, double extent) {
        return extent <= 2.0 * half ? extent / 2.0
                                    : std::clamp(position + offset, half, extent - half);
    };
    return QPointF(area.left() + inside(pixels.x(), area.width()),
                   area.top() + inside(pixels.y(), area.height()));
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
    // As in the window: only a one-pixel pen draws dotted, with the same dots.
    if (raster::DrawsDotted(drawStyle_ == DrawStyle::Dotted, drawWidth_)) {
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(QVector<qreal>{raster::DotsOn, raster::DotsOff});
    }
    return pen;
}

void PainterSurface::Line(float x1, float y1, float x2, float y2) {
    currentX_ = x2;
    currentY_ = y2;
    Segment(ToPixels(x1, y1), ToPixels(x2, y2));
}

void PainterSurface::LineTo(float x2, float y2) {
    Line(currentX_, currentY_, x2, y2);
}

void PainterSurface::Segment(QPointF from, QPointF to) {
    if (!Drawing()) {
        return;
    }
    // The pixels are [0, width) x [0, height): a line on the right or bottom edge
    // lies just outside them, as in the window.
    constexpr double Edge = raster::BoundaryTolerance;
    const QRectF& area = place_.pixels;
    raster::Segment cut{from.x(), from.y(), to.x(), to.y()};
    if (!raster::ClipSegment(cut, 0.0, 0.0, area.width() - Edge, area.height() - Edge)) {
        pathOpen_ = false;
        return;
    }
    const QPointF start = PenCentre(QPointF(cut.x1, cut.y1));
    const QPointF end = PenCentre(QPointF(cut.x2, cut.y2));
    const bool startCut = QPointF(cut.x1, cut.y1) != from;
    if (raster::DrawsDotted(drawStyle_ == DrawStyle::Dotted, drawWidth_)) {
        Finish();
        // The dots are counted from the first end, as the window counts them: the
        // line is drawn from that pixel's edge, and the pattern keeps its phase when
        // the end was cut off.
        const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
        const QPointF along = length > 0.0 ? (end - start) / length : QPointF(1.0, 0.0);
        QPen pen = CurrentPen();
        pen.setDashOffset(std::hypot(cut.x1 - from.x(), cut.y1 - from.y()));
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawLine(start - along * 0.5, end + along * 0.5);
        return;
    }
    if (!pathOpen_ || startCut || start != pathEnd_) {
        path_.moveTo(start);
    }
    path_.lineTo(end);
    pathEnd_ = end;
    pathOpen_ = QPointF(cut.x2, cut.y2) == to;
}

void PainterSurface::PSet(float x, float y) {
    currentX_ = x;
    currentY_ = y;
    Finish();
    if (!Drawing()) {
        return;
    }
    const QPointF position = ToPixels(x, y);
    if (!std::isfinite(position.x()) || !std::isfinite(position.y())) {
        return;
    }
    // The w x w pixels around the position, cut to the area.
    const double offset = raster::PenCentreOffset(drawWidth_);
    const double half = drawWidth_ / 2.0;
    const QRectF& area = place_.pixels;
    const QRectF dot = QRectF(area.left() + position.x() + offset - half,
                              area.top() + position.y() + offset - half, drawWidth_, drawWidth_) &
                       area;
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
