#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include "platform/raster/coordinate_map.h"
#include "render/plot_surface.h"

class QPainter;

namespace kurvix {

// Where a plot area lies: in the window, in twips, and as a block of pixels.
struct PlotAreaPlace {
    // Left, Top, Width, Height as the window's plot area reports them, in twips.
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Its top-left corner and size in the painter's units (the window's pixels).
    QRectF pixels;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
};

// A plot area drawn with a QPainter, so that the drawing routines that draw the
// window's plot area can draw the same picture into an image, an SVG or PDF file
// or onto a printer's page. Lines become paths, dots filled squares.
//
// Positions map onto the area's pixels as in the window: a line of odd width is
// centred on the middle of the pixel its position falls in when that position is a
// whole pixel, a dot of width w covers w x w pixels around its position. Nothing
// reaches outside the area: lines and dots are cut to it before they reach the
// painter, which matters for SVG, where Qt writes no clipping.
//
// Both layers are one picture here: what goes to the screen layer is drawn over
// what went before, and nothing is ever discarded. Drawing with the exclusive-or
// pen is done on raster targets only; on vector targets, where there are no pixels
// to combine with, it is left out (drawn twice it would cancel anyway).
class PainterSurface final : public PlotSurface {
public:
    PainterSurface(QPainter& painter, const PlotAreaPlace& place);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    void SetScaleModePixels() override;
    void Scale(double x1, double y1, double x2, double y2) override;
    float ScaleLeft() const override;
    float ScaleTop() const override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    float Left() const override { return place_.left; }
    float Top() const override { return place_.top; }
    float Width() const override { return place_.width; }
    float Height() const override { return place_.height; }
    // Whole pixels, as in the window.
    void Move(float left, float top, float width, float height) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void LineTo(float x2, float y2) override;
    void PSet(float x, float y) override;
    void SetCurrentPoint(float x, float y) override;
    void PrintText(float x, float y, std::string_view text, float points) override;
    double DeviceX(float x) const override;
    double DeviceY(float y) const override;
    void SetForeColor(Colour colour) override;
    Colour ForeColor() const override { return foreColour_; }
    void SetDrawWidth(std::int16_t pixels) override;
    std::int16_t DrawWidth() const override { return drawWidth_; }
    void SetDrawStyle(DrawStyle style) override;
    DrawStyle GetDrawStyle() const override { return drawStyle_; }
    void SetDrawMode(DrawMode mode) override;
    DrawMode GetDrawMode() const override { return drawMode_; }
    void SetAutoRedraw(bool persistent) override { autoRedraw_ = persistent; }
    bool AutoRedraw() const override { return autoRedraw_; }
    // Nothing to show again: everything drawn is already in the picture.
    void Refresh() override;
    // Fills the area with its white background.
    void Cls() override;
    // A copy raises no events.
    void SetEventSink(PlotAreaEvents* sink) override;

    // Hands the line in progress to the painter; also done by every other call
    // that draws and by the destructor.
    void Finish();

private:
    QPointF ToPixels(float x, float y) const;
    QPointF PenCentre(QPointF pixels) const;
    void Segment(QPointF from, QPointF to);
    bool Drawing() const;
    QPen CurrentPen() const;

    QPainter& painter_;
    PlotAreaPlace place_;
    CoordinateMap map_;
    Colour foreColour_;
    std::int16_t drawWidth_ = 1;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    DrawMode drawMode_ = DrawMode::Copy;
    bool autoRedraw_ = false;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    // Consecutive segments of one pen, joined into one path: a curve is one path
    // in the file, not a few thousand lines.
    QPainterPath path_;
    QPointF pathEnd_;
    bool pathOpen_ = false;
};

}  // namespace kurvix
