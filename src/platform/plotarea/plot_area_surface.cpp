#include "platform/plotarea/plot_area_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/pen_rules.h"
#include "platform/text/window_font.h"

namespace kurvix {

QSize DeviceSize(const QSize& logical, double ratio) {
    return QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                 static_cast<int>(std::lround(logical.height() * ratio)));
}

PlotAreaSurface::PlotAreaSurface() {
    UpdatePen();
}

// --- Coordinates --------------------------------------------------------------

CoordinateMap PlotAreaSurface::CurrentMap() const {
    CoordinateMap map = map_;
    const QSize size = Placement().size();
    if (size != layerSize_) {
        map.SetPixelSize(size.width(), size.height());
    }
    return map;
}

void PlotAreaSurface::SetScaleModePixels() {
    SyncSize();
    map_.SetPixelMode();
}

void PlotAreaSurface::Scale(double x1, double y1, double x2, double y2) {
    SyncSize();
    map_.SetUserScale(x1, y1, x2, y2);
}

float PlotAreaSurface::ScaleLeft() const {
    return static_cast<float>(CurrentMap().Left());
}

float PlotAreaSurface::ScaleTop() const {
    return static_cast<float>(CurrentMap().Top());
}

float PlotAreaSurface::ScaleWidth() const {
    return static_cast<float>(CurrentMap().Width());
}

float PlotAreaSurface::ScaleHeight() const {
    return static_cast<float>(CurrentMap().Height());
}

float PlotAreaSurface::Left() const {
    return static_cast<float>(Placement().x() * map_.TwipsPerPixelX());
}

float PlotAreaSurface::Top() const {
    return static_cast<float>(Placement().y() * map_.TwipsPerPixelY());
}

float PlotAreaSurface::Width() const {
    return static_cast<float>(Placement().width() * map_.TwipsPerPixelX());
}

float PlotAreaSurface::Height() const {
    return static_cast<float>(Placement().height() * map_.TwipsPerPixelY());
}

void PlotAreaSurface::Move(float left, float top, float width, float height) {
    const PixelRect place =
        PlaceInPixels(left, top, width, height, map_.TwipsPerPixelX(), map_.TwipsPerPixelY());
    Place(QRect(place.left, place.top, place.width, place.height));
}

// A logical pixel position to device pixels. The pen's centre is scaled, so a
// picture drawn at whole positions at ratio 2 is the ratio-1 picture with every
// pixel doubled each way.
inline double PlotAreaSurface::ToDevice(double logical) const {
    const double snapped = raster::SnapToBoundary(logical);
    const double ratio = layers_.PixelRatio();
    return ratio == 1.0 ? snapped : (snapped + logicalPenOffset_) * ratio - devicePenOffset_;
}

inline double PlotAreaSurface::DeviceX(float x) const {
    return ToDevice(map_.ToPixelX(static_cast<double>(x)));
}

inline double PlotAreaSurface::DeviceY(float y) const {
    return ToDevice(map_.ToPixelY(static_cast<double>(y)));
}

// Above one device pixel per pixel a pointer position L stands for device
// position r L, rounded by Qt to whole logical pixels: the pointer is on one of
// the r device pixels that round to L, which are centred on r L for an even r and
// on r L + 1/2 for an odd one. The result is the logical position at which a
// one-pixel line is centred there (see ToDevice), with its edges half a device
// pixel from any pixel's centre, so that a crosshair drawn there covers the pointer.
double PlotAreaSurface::PointerPixel(double logical) const {
    const double ratio = layers_.PixelRatio();
    if (ratio == 1.0) {
        return logical;
    }
    const double devicePenOffset = raster::PenCentreOffset(static_cast<int>(std::lround(ratio)));
    return logical + 2.0 * devicePenOffset / ratio - 0.5;
}

float PlotAreaSurface::PointerX(double logicalX) const {
    return static_cast<float>(map_.FromPixelX(PointerPixel(logicalX)));
}

float PlotAreaSurface::PointerY(double logicalY) const {
    return static_cast<float>(map_.FromPixelY(PointerPixel(logicalY)));
}

// --- Drawing ------------------------------------------------------------------

void PlotAreaSurface::Line(float x1, float y1, float x2, float y2) {
    currentX_ = x2;
    currentY_ = y2;
    SyncSize();
    NoteDrawn(
        layers_.DrawLine(pen_, {DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2)}, autoRedraw_));
}

void PlotAreaSurface::LineTo(float x2, float y2) {
    Line(currentX_, currentY_, x2, y2);
}

void PlotAreaSurface::PSet(float x, float y) {
    currentX_ = x;
    currentY_ = y;
    SyncSize();
    NoteDrawn(layers_.DrawDot(pen_, DeviceX(x), DeviceY(y), autoRedraw_));
}

void PlotAreaSurface::PrintText(float x, float y, std::string_view text, float points) {
    SyncSize();
    // In device pixels, as the window's own text is drawn.
    const QFont font = WindowFontInPixels(static_cast<double>(points), map_.TwipsPerPixelY(),
                                          layers_.PixelRatio());
    NoteDrawn(layers_.DrawText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                               font, QColor::fromRgb(foreColour_.Packed()),
                               QPointF(DeviceX(x), DeviceY(y)), autoRedraw_));
}

void PlotAreaSurface::SetCurrentPoint(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

void PlotAreaSurface::NoteDrawn(const raster::PixelBox& box) {
    if (!box.Empty()) {
        Changed(box);
    }
}

// --- The pen ------------------------------------------------------------------

void PlotAreaSurface::SetForeColor(Colour colour) {
    foreColour_ = colour;
    UpdatePen();
}

Colour PlotAreaSurface::ForeColor() const {
    return foreColour_;
}

void PlotAreaSurface::SetDrawWidth(std::int16_t pixels) {
    drawWidth_ = std::max<std::int16_t>(pixels, 1);
    UpdatePen();
}

std::int16_t PlotAreaSurface::DrawWidth() const {
    return drawWidth_;
}

void PlotAreaSurface::SetDrawStyle(DrawStyle style) {
    drawStyle_ = style;
    UpdatePen();
}

DrawStyle PlotAreaSurface::GetDrawStyle() const {
    return drawStyle_;
}

void PlotAreaSurface::SetDrawMode(DrawMode mode) {
    drawMode_ = mode;
    UpdatePen();
}

DrawMode PlotAreaSurface::GetDrawMode() const {
    return drawMode_;
}

void PlotAreaSurface::UpdatePen() {
    const double ratio = layers_.PixelRatio();
    pen_.rgb = foreColour_.Packed();
    pen_.exclusiveOr = drawMode_ == DrawMode::Xor;
    pen_.width = std::max(1, static_cast<int>(std::lround(drawWidth_ * ratio)));
    pen_.dotted = raster::DrawsDotted(drawStyle_ == DrawStyle::Dotted, drawWidth_);
    pen_.dotLength = std::max(1, static_cast<int>(std::lround(ratio)));
    logicalPenOffset_ = raster::PenCentreOffset(drawWidth_);
    devicePenOffset_ = raster::PenCentreOffset(pen_.width);
}

// --- Layers and repainting ----------------------------------------------------

void PlotAreaSurface::SetAutoRedraw(bool persistent) {
    autoRedraw_ = persistent;
}

bool PlotAreaSurface::AutoRedraw() const {
    return autoRedraw_;
}

void PlotAreaSurface::Refresh() {
    ShowPersistentAgain();
    ShowNow();
}

void PlotAreaSurface::ShowPersistentAgain() {
    SyncSize();
    const DirtyStrips restored = layers_.RestoreScreen();
    for (const raster::PixelBox& box : restored.Boxes()) {
        Changed(box);
    }
    RaisePaint();
}

void PlotAreaSurface::Cls() {
    SyncSize();
    currentX_ = 0.0f;
    currentY_ = 0.0f;
    // Only what the screen showed drawn turns white: a new view repaints the old
    // curves' strips and the new ones', not the whole area.
    const InkBands shown = layers_.ScreenInk();
    const bool sparse = layers_.Sparse(shown);
    layers_.Clear();
    if (!layers_.HasPixels()) {
        return;
    }
    if (!sparse) {
        ChangedAll();
        return;
    }
    for (const raster::PixelBox& box : shown.Boxes()) {
        Changed(box);
    }
}

void PlotAreaSurface::SetEventSink(PlotAreaEvents* sink) {
    sink_ = sink;
}

void PlotAreaSurface::RaisePaint() {
    if (autoRedraw_ || sink_ == nullptr || raisingPaint_) {
        return;
    }
    raisingPaint_ = true;
    sink_->PicturePaint();
    raisingPaint_ = false;
}

const QImage& PlotAreaSurface::PersistentImage() {
    SyncSize();
    return layers_.Persistent();
}

const QImage& PlotAreaSurface::ScreenImage() {
    SyncSize();
    return layers_.Screen();
}

void PlotAreaSurface::SyncSize() {
    const QSize size = Placement().size();
    if (size == layerSize_) {
        return;
    }
    layerSize_ = size;
    map_.SetPixelSize(size.width(), size.height());
    layers_.Resize(DeviceSize(size, layers_.PixelRatio()), layers_.PixelRatio());
    LayersRemade();
}

void PlotAreaSurface::SetResolution(double dpiX, double dpiY, double pixelRatio) {
    map_.SetTwipsPerPixel(CoordinateMap::TwipsPerPixel(dpiX), CoordinateMap::TwipsPerPixel(dpiY));
    if (pixelRatio == layers_.PixelRatio()) {
        return;
    }
    // Moved to a screen of another density: keep the drawing.
    layers_.Rescale(DeviceSize(layerSize_, pixelRatio), pixelRatio);
    UpdatePen();
    LayersRemade();
}

}  // namespace kurvix
