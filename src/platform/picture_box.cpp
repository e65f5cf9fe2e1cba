#include "platform/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kurvix {

namespace {

constexpr QRgb kWhite = 0xffffffffu;
// Far beyond any screen, small enough for an image to be attempted.
constexpr int kMaxSide = 16384;
constexpr int kMaxPosition = 1 << 20;

int TwipsToPixels(double twips, double twipsPerPixel, int lowest, int highest) {
    const double pixels = std::round(twips / twipsPerPixel);
    if (std::isnan(pixels)) {
        return std::clamp(0, lowest, highest);
    }
    return static_cast<int>(
        std::clamp(pixels, static_cast<double>(lowest), static_cast<double>(highest)));
}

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

// A grid line or a crosshair strip is a column one pixel wide: a call to memcpy per
// row would cost more than the pixel.
void CopyBox(const std::uint32_t* from, std::uint32_t* to, qsizetype stride,
             const raster::PixelBox& box) {
    const int width = box.right - box.left + 1;
    qsizetype at = box.top * stride + box.left;
    if (width <= 4) {
        for (int row = box.top; row <= box.bottom; ++row, at += stride) {
            for (int i = 0; i < width; ++i) {
                to[at + i] = from[at + i];
            }
        }
        return;
    }
    const auto bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int row = box.top; row <= box.bottom; ++row, at += stride) {
        std::memcpy(to + at, from + at, bytes);
    }
}

void WhitenBox(std::uint32_t* to, qsizetype stride, const raster::PixelBox& box) {
    const int width = box.right - box.left + 1;
    qsizetype at = box.top * stride + box.left;
    for (int row = box.top; row <= box.bottom; ++row, at += stride) {
        std::fill_n(to + at, width, kWhite);
    }
}

QSize DeviceSize(const QSize& logical, double ratio) {
    return QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                 static_cast<int>(std::lround(logical.height() * ratio)));
}

QImage WhiteLayer(const QSize& deviceSize, double ratio) {
    QImage image(deviceSize, QImage::Format_RGB32);
    if (!image.isNull()) {
        image.fill(kWhite);
        image.setDevicePixelRatio(ratio);
    }
    return image;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held are delivered too (with no buttons).
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Plot area"));
    setAccessibleDescription(
        QStringLiteral("The plotted curves. Hold the left mouse button to show a crosshair and "
                       "read the position in the window title."));
    map_.SetTwipsPerPixel(CoordinateMap::TwipsPerPixel(logicalDpiX()),
                          CoordinateMap::TwipsPerPixel(logicalDpiY()));
    foreColour_ = FromQColor(palette().color(QPalette::WindowText));
    pixelRatio_ = devicePixelRatioF();
    UpdatePen();
    SyncSize();
}

PictureBox::~PictureBox() = default;

// --- Coordinates --------------------------------------------------------------

void PictureBox::SetScaleModePixels() {
    SyncSize();
    map_.SetPixelMode();
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
    SyncSize();
    map_.SetUserScale(x1, y1, x2, y2);
}

float PictureBox::ScaleLeft() const {
    SyncSize();
    return static_cast<float>(map_.Left());
}

float PictureBox::ScaleTop() const {
    SyncSize();
    return static_cast<float>(map_.Top());
}

float PictureBox::ScaleWidth() const {
    SyncSize();
    return static_cast<float>(map_.Width());
}

float PictureBox::ScaleHeight() const {
    SyncSize();
    return static_cast<float>(map_.Height());
}

float PictureBox::Left() const {
    return static_cast<float>(x() * map_.TwipsPerPixelX());
}

float PictureBox::Top() const {
    return static_cast<float>(y() * map_.TwipsPerPixelY());
}

float PictureBox::Width() const {
    return static_cast<float>(width() * map_.TwipsPerPixelX());
}

float PictureBox::Height() const {
    return static_cast<float>(height() * map_.TwipsPerPixelY());
}

void PictureBox::Move(float left, float top, float width, float height) {
    const double perX = map_.TwipsPerPixelX();
    const double perY = map_.TwipsPerPixelY();
    setGeometry(TwipsToPixels(left, perX, -kMaxPosition, kMaxPosition),
                TwipsToPixels(top, perY, -kMaxPosition, kMaxPosition),
                TwipsToPixels(width, perX, 0, kMaxSide), TwipsToPixels(height, perY, 0, kMaxSide));
}

namespace {

// Plot coordinates arrive as 32-bit floats, so a position meant to lie exactly on
// a pixel boundary (a mouse position mapped back, a grid line at a whole pixel)
// can come back a few 1e-4 px short of it, in the pixel before. Such a position is
// moved onto the boundary; on the right and bottom edges that puts it just
// outside the area, where the edges' own positions lie.
double SnapToBoundary(double px) {
    constexpr double Tolerance = 1.0 / 1024.0;
    const double boundary = std::ceil(px);
    return boundary - px < Tolerance ? boundary : px;
}

}  // namespace

// A logical pixel position to device pixels. The pen's centre is scaled, so a
// picture drawn at whole positions at ratio 2 is the ratio-1 picture with every
// pixel doubled each way.
inline double PictureBox::ToDevice(double logical) const {
    const double snapped = SnapToBoundary(logical);
    return pixelRatio_ == 1.0 ? snapped
                              : (snapped + logicalPenOffset_) * pixelRatio_ - devicePenOffset_;
}

inline double PictureBox::DeviceX(float x) const {
    return ToDevice(map_.ToPixelX(x));
}

inline double PictureBox::DeviceY(float y) const {
    return ToDevice(map_.ToPixelY(y));
}

float PictureBox::UserX(double logicalX) const {
    return static_cast<float>(map_.FromPixelX(logicalX));
}

float PictureBox::UserY(double logicalY) const {
    return static_cast<float>(map_.FromPixelY(logicalY));
}

// --- Drawing ------------------------------------------------------------------

void PictureBox::Line(float x1, float y1, float x2, float y2) {
    currentX_ = x2;
    currentY_ = y2;
    SyncSize();
    const raster::Layers layers = TargetLayers();
    if (layers.first == nullptr) {
        return;
    }
    NoteDrawn(raster::DrawLine(layers, pen_, {DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2)}));
}

void PictureBox::LineTo(float x2, float y2) {
    Line(currentX_, currentY_, x2, y2);
}

void PictureBox::PSet(float x, float y) {
    currentX_ = x;
    currentY_ = y;
    SyncSize();
    const raster::Layers layers = TargetLayers();
    if (layers.first == nullptr) {
        return;
    }
    NoteDrawn(raster::DrawDot(layers, pen_, DeviceX(x), DeviceY(y)));
}

void PictureBox::SetCurrentPoint(float x, float y) {
    currentX_ = x;
    currentY_ = y;
}

void PictureBox::SetForeColor(Colour colour) {
    foreColour_ = colour;
    UpdatePen();
}

Colour PictureBox::ForeColor() const {
    return foreColour_;
}

void PictureBox::SetDrawWidth(std::int16_t pixels) {
    drawWidth_ = std::max<std::int16_t>(pixels, 1);
    UpdatePen();
}

std::int16_t PictureBox::DrawWidth() const {
    return drawWidth_;
}

void PictureBox::SetDrawStyle(DrawStyle style) {
    drawStyle_ = style;
    UpdatePen();
}

DrawStyle PictureBox::GetDrawStyle() const {
    return drawStyle_;
}

void PictureBox::SetDrawMode(DrawMode mode) {
    drawMode_ = mode;
    UpdatePen();
}

DrawMode PictureBox::GetDrawMode() const {
    return drawMode_;
}

void PictureBox::UpdatePen() {
    pen_.rgb = foreColour_.Packed();
    pen_.exclusiveOr = drawMode_ == DrawMode::Xor;
    pen_.width = std::max(1, static_cast<int>(std::lround(drawWidth_ * pixelRatio_)));
    // As with the Windows pens, only a one-pixel pen draws dotted.
    pen_.dotted = drawStyle_ == DrawStyle::Dotted && drawWidth_ == 1;
    pen_.dotLength = std::max(1, static_cast<int>(std::lround(pixelRatio_)));
    logicalPenOffset_ = drawWidth_ % 2 == 1 ? 0.5 : 0.0;
    devicePenOffset_ = pen_.width % 2 == 1 ? 0.5 : 0.0;
}

raster::Layers PictureBox::TargetLayers() {
    raster::Layers layers;
    if ((screenBlank_ || screen_.isNull()) && !MaterialiseLayer(screen_, screenBlank_)) {
        return layers;
    }
    if (autoRedraw_ && (persistentBlank_ || persistent_.isNull()) &&
        !MaterialiseLayer(persistent_, persistentBlank_)) {
        return layers;
    }
    // bits() detaches an image that a caller still shares, so a copy taken by a
    // caller never sees later drawing.
    layers.first = reinterpret_cast<std::uint32_t*>(screen_.bits());
    if (autoRedraw_) {
        layers.second = reinterpret_cast<std::uint32_t*>(persistent_.bits());
    }
    layers.stride = screen_.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
    layers.width = screen_.width();
    layers.height = screen_.height();
    return layers;
}

void PictureBox::NoteDrawn(const raster::PixelBox& box) {
    if (box.Empty()) {
        return;
    }
    if (!autoRedraw_) {
        screenOnly_.Add(box);
    }
    if (isVisible()) {
        unshown_.Add(box);
        ScheduleFlush();
    }
}

// --- Layers and repainting ----------------------------------------------------

void PictureBox::SetAutoRedraw(bool persistent) {
    autoRedraw_ = persistent;
}

bool PictureBox::AutoRedraw() const {
    return autoRedraw_;
}

void PictureBox::Refresh() {
    ShowPersistentAgain();
    ShowUnshownNow();
}

// What every repaint does before it shows: the persistent image back on the screen
// layer, then Paint for whoever draws on the screen layer.
void PictureBox::ShowPersistentAgain() {
    SyncSize();
    RestoreScreenLayer();
    RaisePaint();
}

void PictureBox::Cls() {
    SyncSize();
    currentX_ = 0.0f;
    currentY_ = 0.0f;
    screenOnly_.Clear();
    if (!HasLayers()) {
        return;
    }
    // The pixels are kept for the next drawing, which whitens them then.
    persistentBlank_ = true;
    screenBlank_ = true;
    if (isVisible()) {
        unshown_.Clear();
        unshown_.Add({0, 0, deviceSize_.width() - 1, deviceSize_.height() - 1});
        ScheduleFlush();
    }
}

void PictureBox::SetEventSink(PlotAreaEvents* sink) {
    sink_ = sink;
}

const QImage& PictureBox::PersistentImage() const {
    SyncSize();
    MaterialiseForReading();
    return persistent_;
}

const QImage& PictureBox::ScreenImage() const {
    SyncSize();
    MaterialiseForReading();
    return screen_;
}

void PictureBox::MaterialiseForReading() const {
    // As with SyncSize: the layers are this widget's own state.
    auto* self = const_cast<PictureBox*>(this);
    if (persistentBlank_) {
        self->MaterialiseLayer(self->persistent_, self->persistentBlank_);
    }
    if (screenBlank_) {
        self->MaterialiseLayer(self->screen_, self->screenBlank_);
    }
}

bool PictureBox::MaterialiseLayer(QImage& image, bool& blank) {
    if (!blank) {
        return !image.isNull();
    }
    if (!HasLayers()) {
        image = QImage();
        return false;
    }
    if (image.size() == deviceSize_ && image.devicePixelRatio() == pixelRatio_) {
        image.fill(kWhite);
    } else {
        // Free the old pixels first: both at once may not fit.
        image = QImage();
        image = WhiteLayer(deviceSize_, pixelRatio_);
        if (image.isNull()) {
            return false;
        }
    }
    blank = false;
    return true;
}

void PictureBox::SyncSize() const {
    if (size() != layerSize_) {
        // The layers are this widget's own state; the widget itself is never const.
        const_cast<PictureBox*>(this)->ResizeLayers();
    }
}

void PictureBox::SyncPixelRatio() {
    map_.SetTwipsPerPixel(CoordinateMap::TwipsPerPixel(logicalDpiX()),
                          CoordinateMap::TwipsPerPixel(logicalDpiY()));
    const double ratio = devicePixelRatioF();
    if (ratio == pixelRatio_) {
        return;
    }
    // Moved to a screen of another density: keep the drawing, resampled without
    // blending.
    pixelRatio_ = ratio;
    UpdatePen();
    const QSize device = DeviceSize(layerSize_, ratio);
    deviceSize_ = device;
    if (!persistentBlank_ && !persistent_.isNull() && !device.isEmpty()) {
        persistent_ = persistent_.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        persistent_.setDevicePixelRatio(ratio);
        screen_ = persistent_.copy();
        screenBlank_ = false;
        if (persistent_.isNull() || screen_.isNull()) {
            persistent_ = QImage();
            screen_ = QImage();
            persistentBlank_ = true;
            screenBlank_ = true;
        }
    } else {
        persistent_ = QImage();
        screen_ = QImage();
        persistentBlank_ = true;
        screenBlank_ = true;
    }
    screenOnly_.Clear();
    unshown_.Clear();
    NoteLayerArea();
}

void PictureBox::NoteLayerArea() {
    const std::int64_t area = std::int64_t{deviceSize_.width()} * deviceSize_.height();
    screenOnly_.SetArea(area);
    unshown_.SetArea(area);
}

void PictureBox::ResizeLayers() {
    layerSize_ = size();
    map_.SetPixelSize(layerSize_.width(), layerSize_.height());
    deviceSize_ = DeviceSize(layerSize_, pixelRatio_);
    // Both layers start blank: their pixels are made when first drawn into.
    persistent_ = QImage();
    screen_ = QImage();
    persistentBlank_ = true;
    screenBlank_ = true;
    screenOnly_.Clear();
    unshown_.Clear();
    NoteLayerArea();
}

void PictureBox::RestoreScreenLayer() {
    if (screenBlank_ || screen_.isNull() || screenOnly_.Empty()) {
        screenOnly_.Clear();
        return;
    }
    const qsizetype stride = screen_.bytesPerLine() / 4;
    auto* to = reinterpret_cast<std::uint32_t*>(screen_.bits());
    const bool visible = isVisible();
    // A blank persistent layer is white throughout: whiten the boxes instead of
    // making its pixels.
    const bool fromBlank = persistentBlank_ || persistent_.isNull();
    const auto* from =
        fromBlank ? nullptr : reinterpret_cast<const std::uint32_t*>(persistent_.constBits());
    for (const raster::PixelBox& box : screenOnly_.Boxes()) {
        if (fromBlank) {
            WhitenBox(to, stride, box);
        } else {
            CopyBox(from, to, stride, box);
        }
        if (visible) {
            unshown_.Add(box);
        }
    }
    screenOnly_.Clear();
}

void PictureBox::RaisePaint() {
    if (autoRedraw_ || sink_ == nullptr || raisingPaint_) {
        return;
    }
    raisingPaint_ = true;
    sink_->PicturePaint();
    raisingPaint_ = false;
}

void PictureBox::ScheduleFlush() {
    if (flushQueued_ || batchDepth_ > 0) {
        return;
    }
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, &PictureBox::FlushUnshown, Qt::QueuedConnection);
}

// Hands what changed since the last flush to Qt, strip by strip; Qt merges them into
// one paint event when control returns to the event loop.
void PictureBox::FlushUnshown() {
    flushQueued_ = false;
    if (!isVisible()) {
        unshown_.Clear();
        return;
    }
    if (unshown_.Empty()) {
        return;
    }
    update(HandOver());
}

// The unshown boxes as a region for Qt, kept as boxes too until the paint.
QRegion PictureBox::HandOver() {
    QRegion region;
    for (const raster::PixelBox& box : unshown_.Boxes()) {
        const QRect rect = LogicalRect(box);
        region += rect;
        if (handedCount_ >= 0 && handedCount_ < static_cast<int>(handed_.size())) {
            handed_[static_cast<std::size_t>(handedCount_++)] = rect;
        } else {
            handedCount_ = -1;
        }
    }
    unshown_.Clear();
    handedRegion_ += region;
    return region;
}

void PictureBox::ShowUnshownNow() {
    if (!isVisible() || unshown_.Empty()) {
        unshown_.Clear();
        return;
    }
    repaint(HandOver());
}

// A repaint from the system (shown, resized): like Refresh, but after the handler
// that caused it has finished, as the system's own repaint would come.
void PictureBox::QueueSystemRepaint() {
    if (systemRepaintQueued_) {
        return;
    }
    systemRepaintQueued_ = true;
    QMetaObject::invokeMethod(this, &PictureBox::SystemRepaint, Qt::QueuedConnection);
}

void PictureBox::SystemRepaint() {
    systemRepaintQueued_ = false;
    ShowPersistentAgain();
    FlushUnshown();
}

QRect PictureBox::LogicalRect(const raster::PixelBox& box) const {
    if (pixelRatio_ == 1.0) {
        return QRect(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
    }
    const int left = static_cast<int>(std::floor(box.left / pixelRatio_));
    const int top = static_cast<int>(std::floor(box.top / pixelRatio_));
    const int right = static_cast<int>(std::ceil((box.right + 1) / pixelRatio_));
    const int bottom = static_cast<int>(std::ceil((box.bottom + 1) / pixelRatio_));
    return QRect(left, top, right - left, bottom - top);
}

// --- Qt events ----------------------------------------------------------------

// Only copies the screen layer's dirty rectangles to the widget.
void PictureBox::paintEvent(QPaintEvent* event) {
    SyncPixelRatio();
    SyncSize();
    // What was handed over is being painted now, or was lost with the layers.
    const int handedCount = std::exchange(handedCount_, 0);
    const QRegion handedRegion = std::exchange(handedRegion_, QRegion());
    if (!HasLayers()) {
        return;
    }
    QPainter painter(this);
    if (screenBlank_ || screen_.isNull()) {
        // The system clip keeps this to the event's region.
        painter.fillRect(event->rect(), QColor(Qt::white));
        return;
    }
    if (pixelRatio_ == 1.0) {
        // Under the event's many-rectangle clip Qt would blend span by span; with
        // one rectangle at a time it copies.
        const QRegion& region = event->region();
        const QRect bounds = region.boundingRect();
        const bool compact = static_cast<qint64>(bounds.width()) * bounds.height() <= 32 * 32;
        if (compact || region.rectCount() == 1) {
            painter.setClipRect(bounds);
            painter.drawImage(bounds.topLeft(), screen_, bounds);
            return;
        }
        // Qt cuts the region into bands, so crossing strips come back as several
        // times as many rectangles; when the region is just what was handed over,
        // the strips themselves are fewer copies and clips.
        if (handedCount > 0 && region == handedRegion) {
            for (int i = 0; i < handedCount; ++i) {
                const QRect& rect = handed_[static_cast<std::size_t>(i)];
                painter.setClipRect(rect);
                painter.drawImage(rect.topLeft(), screen_, rect);
            }
            return;
        }
        for (const QRect& rect : region) {
            painter.setClipRect(rect);
            painter.drawImage(rect.topLeft(), screen_, rect);
        }
        return;
    }
    const QRect whole = screen_.rect();
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        const int left = static_cast<int>(std::floor(rect.left() * pixelRatio_));
        const int top = static_cast<int>(std::floor(rect.top() * pixelRatio_));
        const int right = static_cast<int>(std::ceil((rect.right() + 1) * pixelRatio_));
        const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) * pixelRatio_));
        const QRect source = QRect(left, top, right - left, bottom - top) & whole;
        painter.drawImage(QPointF(source.left() / pixelRatio_, source.top() / pixelRatio_), screen_,
                          source);
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncSize();
    QueueSystemRepaint();
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SyncPixelRatio();
    SyncSize();
    QueueSystemRepaint();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const std::int16_t button = ButtonsCode(event->button());
    if (sink_ != nullptr && button != 0) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        sink_->PictureMouseDown(button, ShiftCode(event->modifiers()), UserX(at.x()),
                                UserY(at.y()));
    }
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (sink_ != nullptr) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        sink_->PictureMouseMove(ButtonsCode(event->buttons()), ShiftCode(event->modifiers()),
                                UserX(at.x()), UserY(at.y()));
    }
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const std::int16_t button = ButtonsCode(event->button());
    if (sink_ != nullptr && button != 0) {
        const UpdateBatch batch(*this);
        SyncSize();
        const QPointF at = event->position();
        sink_->PictureMouseUp(button, ShiftCode(event->modifiers()), UserX(at.x()), UserY(at.y()));
    }
    event->accept();
}

}  // namespace kurvix
