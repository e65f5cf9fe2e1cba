#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

#include "platform/plotarea/layer_pair.h"
#include "platform/raster/coordinate_map.h"
#include "platform/raster/pixel_raster.h"
#include "render/plot_surface.h"

namespace kurvix {

// A size in logical pixels as device pixels at the ratio, rounded.
QSize DeviceSize(const QSize& logical, double ratio);

// The plot area as the drawing routines see it: its coordinates, its place in the
// window, the pen, the current point and the choice of layer, drawn into a
// LayerPair. What it needs of the widget it is part of (where it stands, what to
// show when) it asks through the protected hooks, so it can be driven without one.
class PlotAreaSurface : public PlotSurface {
public:
    PlotAreaSurface();

    // PlotSurface
    void SetScaleModePixels() override;
    void Scale(double x1, double y1, double x2, double y2) override;
    float ScaleLeft() const override;
    float ScaleTop() const override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    void Move(float left, float top, float width, float height) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void LineTo(float x2, float y2) override;
    void PSet(float x, float y) override;
    void SetCurrentPoint(float x, float y) override;
    void PrintText(float x, float y, std::string_view text, float points) override;
    double DeviceX(float x) const override;
    double DeviceY(float y) const override;
    void SetForeColor(Colour colour) override;
    Colour ForeColor() const override;
    void SetDrawWidth(std::int16_t pixels) override;
    std::int16_t DrawWidth() const override;
    void SetDrawStyle(DrawStyle style) override;
    DrawStyle GetDrawStyle() const override;
    void SetDrawMode(DrawMode mode) override;
    DrawMode GetDrawMode() const override;
    void SetAutoRedraw(bool persistent) override;
    bool AutoRedraw() const override;
    void Refresh() override;
    void Cls() override;
    void SetEventSink(PlotAreaEvents* sink) override;

    // The persistent image, and what the screen shows (persistent image plus
    // screen-only drawing), both at device resolution; a blank layer is filled first.
    const QImage& PersistentImage();
    const QImage& ScreenImage();

protected:
    // Where the area stands in its window, in logical pixels, and moving it there.
    virtual QRect Placement() const = 0;
    virtual void Place(const QRect& rect) = 0;
    // Device pixels that now differ from what is shown.
    virtual void Changed(const raster::PixelBox& box) = 0;
    // The whole area now differs from what is shown.
    virtual void ChangedAll() = 0;
    // The layers were made anew: nothing shown so far stands any longer.
    virtual void LayersRemade() = 0;
    // Shows at once what differs.
    virtual void ShowNow() = 0;

    // Qt resizes a hidden widget without a resize event, so the layers catch up
    // with the area's size whenever they are used.
    void SyncSize();
    // The screen's resolution: logical dots per inch and device pixels per pixel.
    void SetResolution(double dpiX, double dpiY, double pixelRatio);
    // What every repaint does before it shows: the persistent image back on the
    // screen layer, then Paint for whoever draws on the screen layer.
    void ShowPersistentAgain();

    // A pointer position as Qt reports it, in the area's logical pixels, to the
    // area's current coordinates: those of the pixel the pointer is on, as drawing
    // places pixels, so that a line drawn there covers the pointer.
    float PointerX(double logicalX) const;
    float PointerY(double logicalY) const;

    LayerPair& Layers() { return layers_; }
    PlotAreaEvents* EventSink() const { return sink_; }

private:
    // The coordinate map for the area's present size, without touching the layers.
    CoordinateMap CurrentMap() const;
    void UpdatePen();
    double ToDevice(double logical) const;
    double PointerPixel(double logical) const;
    void NoteDrawn(const raster::PixelBox& box);
    void RaisePaint();

    CoordinateMap map_;
    LayerPair layers_;
    QSize layerSize_;  // logical size the layers were made for

    raster::Pen pen_;
    // Where the pen's centre sits relative to a position, in logical and in device
    // pixels: half a pixel in for odd pen widths, on the pixel's corner for even.
    double logicalPenOffset_ = 0.5;
    double devicePenOffset_ = 0.5;
    Colour foreColour_;
    std::int16_t drawWidth_ = 1;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    DrawMode drawMode_ = DrawMode::Copy;
    bool autoRedraw_ = false;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    PlotAreaEvents* sink_ = nullptr;
    bool raisingPaint_ = false;
};

}  // namespace kurvix
