/*
 * Holds the plot area as two device-resolution images, the persistent picture and a screen picture
 * that may carry temporary drawing on top. Until something is drawn on the screen alone, the
 * persistent image stands for both (screenShared_); SeparateScreen then gives the screen its own
 * copy, and RestoreScreen goes back to sharing. A drawing call first asks Target for the pixels to
 * write, which are made or whitened on first use, and NoteInk then records the box it touched.
 * Those ink records let a cleared image be whitened in part, so they must cover whatever was drawn
 * into it.
 */
#include "platform/plotarea/layer_pair.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kurvix {
namespace {

constexpr QRgb kWhite = 0xffffffffu;

std::uint32_t* Pixels(QImage& image) {
    // bits() detaches an image that a caller still shares, so a copy taken by a
    // caller never sees later drawing.
    return reinterpret_cast<std::uint32_t*>(image.bits());
}

// Counted in pixels, not bytes, because the callers step through 32-bit pixel pointers.
qsizetype Stride(const QImage& image) {
    return image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
}

// Box edges are inclusive: left 3 and right 5 whiten three pixels a row. Nothing is clipped here,
// so the box must lie within the image.
void WhitenBox(std::uint32_t* to, qsizetype stride, const raster::PixelBox& box) {
    const int width = box.right - box.left + 1;
    qsizetype at = box.top * stride + box.left;
    for (int row = box.top; row <= box.bottom; ++row, at += stride) {
        std::fill_n(to + at, width, kWhite);
    }
}

// The result is null when the image cannot be allocated; callers have to test for that.
QImage WhiteLayer(const QSize& deviceSize, double ratio) {
    QImage image(deviceSize, QImage::Format_RGB32);
    if (!image.isNull()) {
        image.fill(kWhite);
        image.setDevicePixelRatio(ratio);
    }
    return image;
}

}  // namespace

void LayerPair::Resize(QSize deviceSize, double pixelRatio) {
    deviceSize_ = deviceSize;
    pixelRatio_ = pixelRatio;
    // Both layers start blank: their pixels are made when first drawn into.
    persistent_ = QImage();
    screen_ = QImage();
    persistentBlank_ = true;
    screenBlank_ = true;
    screenShared_ = true;
    ResetInk();
    ForgetScreenOnly();
}

// True when the ink covers less than half the area: for 800 x 600 pixels, an ink area of 239999 is
// sparse and 240000 is not. The 64-bit product keeps large areas from overflowing.
bool LayerPair::Sparse(const InkBands& ink) const {
    return 2 * ink.Area() < std::int64_t{deviceSize_.width()} * deviceSize_.height();
}

void LayerPair::ResetInk() {
    persistentInk_.Reset(deviceSize_.width(), deviceSize_.height());
    screenInk_.Reset(deviceSize_.width(), deviceSize_.height());
}

// Carries the persistent picture over to the new size. Screen-only drawing is dropped, since the
// screen becomes a plain copy of the persistent picture.
void LayerPair::Rescale(QSize deviceSize, double pixelRatio) {
    pixelRatio_ = pixelRatio;
    deviceSize_ = deviceSize;
    if (!persistentBlank_ && !persistent_.isNull() && !deviceSize.isEmpty()) {
        persistent_ = persistent_.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        persistent_.setDevicePixelRatio(pixelRatio);
        screen_ = persistent_.copy();
        screenBlank_ = false;
        // If either image could not be made, both go, and the next drawing starts on fresh white
        // ones.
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
    // The resampled pictures may hold anything anywhere.
    ResetInk();
    // Marked in full, the ink is no longer sparse, so the next clearing whitens the whole image.
    if (!persistent_.isNull()) {
        persistentInk_.MarkAll();
        screenInk_.MarkAll();
    }
    ForgetScreenOnly();
}

// The ink records stay as they are: Materialise needs them to find the old pixels left in the kept
// images.
void LayerPair::Clear() {
    screenOnly_.Clear();
    if (!HasPixels()) {
        return;
    }
    // The pixels are kept for the next drawing, which whitens them then.
    persistentBlank_ = true;
    screenBlank_ = true;
    screenShared_ = true;
}

void LayerPair::ForgetScreenOnly() {
    screenOnly_.Clear();
    screenOnly_.SetArea(std::int64_t{deviceSize_.width()} * deviceSize_.height());
}

// Makes a blank image ready to draw on. While `blank` is set, the image may still hold old
// drawing, and `ink` must cover all of it. On failure `blank` stays set, so the next call tries
// again.
bool LayerPair::Materialise(QImage& image, bool& blank, InkBands& ink) {
    if (!blank) {
        return !image.isNull();
    }
    const bool reusable =
        HasPixels() && image.size() == deviceSize_ && image.devicePixelRatio() == pixelRatio_;
    if (reusable && Sparse(ink)) {
        // White already but for its ink: a new view of the curves whitens what the
        // last one drew, not the whole area.
        const qsizetype stride = Stride(image);
        std::uint32_t* pixels = Pixels(image);
        for (const raster::PixelBox& box : ink.Boxes()) {
            WhitenBox(pixels, stride, box);
        }
    } else if (reusable) {
        image.fill(kWhite);
    }
    ink.Clear();
    if (!HasPixels()) {
        image = QImage();
        return false;
    }
    if (!reusable) {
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

bool LayerPair::SeparateScreen() {
    if (!screenShared_) {
        return Materialise(screen_, screenBlank_, screenInk_);
    }
    // The image kept from earlier use may hold an old picture, so it is marked blank and whitened
    // by its own ink; there is nothing persistent to copy.
    if (persistentBlank_ || persistent_.isNull()) {
        screenBlank_ = true;
        if (!Materialise(screen_, screenBlank_, screenInk_)) {
            return false;
        }
    } else if (screen_.size() == persistent_.size() &&
               screen_.devicePixelRatio() == persistent_.devicePixelRatio()) {
        // Same size and pixel format mean the same byte count, so the kept memory is overwritten
        // without a new allocation.
        std::memcpy(screen_.bits(), persistent_.constBits(),
                    static_cast<std::size_t>(persistent_.sizeInBytes()));
        screenBlank_ = false;
        screenInk_ = persistentInk_;
    } else {
        screen_ = QImage();
        screen_ = persistent_.copy();
        screenBlank_ = screen_.isNull();
        if (screenBlank_) {
            return false;
        }
        screenInk_ = persistentInk_;
    }
    // Cleared only after the screen has its own pixels; on an earlier return the persistent image
    // goes on standing for both.
    screenShared_ = false;
    return true;
}

// Persistent drawing goes to the shared image alone, or to both images once they are separate;
// screen-only drawing always separates them first. A null `first` means there is nothing to draw
// on.
raster::Layers LayerPair::Target(bool persistent) {
    raster::Layers layers;
    if (persistent && (persistentBlank_ || persistent_.isNull()) &&
        !Materialise(persistent_, persistentBlank_, persistentInk_)) {
        return layers;
    }
    if (!(persistent && screenShared_) && !SeparateScreen()) {
        return layers;
    }
    QImage& first = screenShared_ ? persistent_ : screen_;
    layers.first = Pixels(first);
    if (persistent && !screenShared_) {
        layers.second = Pixels(persistent_);
    }
    // One stride and size serve both layers, which works because both images have the same device
    // size and format.
    layers.stride = Stride(first);
    layers.width = first.width();
    layers.height = first.height();
    return layers;
}

raster::PixelBox LayerPair::DrawLine(const raster::Pen& pen, const raster::Segment& segment,
                                     bool persistent) {
    const raster::Layers layers = Target(persistent);
    if (layers.first == nullptr) {
        return {};
    }
    const raster::PixelBox box = raster::DrawLine(layers, pen, segment);
    NoteInk(box, persistent);
    return box;
}

raster::PixelBox LayerPair::DrawDot(const raster::Pen& pen, double x, double y, bool persistent) {
    const raster::Layers layers = Target(persistent);
    if (layers.first == nullptr) {
        return {};
    }
    const raster::PixelBox box = raster::DrawDot(layers, pen, x, y);
    NoteInk(box, persistent);
    return box;
}

raster::PixelBox LayerPair::DrawText(const QString& text, const QFont& font, const QColor& colour,
                                     QPointF topLeft, bool persistent) {
    const raster::Layers layers = Target(persistent);
    if (layers.first == nullptr || text.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(font);
    // QPainter places text by its baseline, so the ascent is added to the top: top 10 with ascent
    // 12 gives baseline 22.
    const QPointF baseline(topLeft.x(), topLeft.y() + metrics.ascent());
    // Glyphs may reach a little past their advance box.
    const QRectF bounds = metrics.boundingRect(text).translated(baseline).adjusted(-2, -2, 2, 2);
    // Rounded outwards, then clamped to the inclusive pixel range: in a layer 100 wide the right
    // edge is at most 99. Text wholly outside gives an empty box.
    raster::PixelBox box{std::max(0, static_cast<int>(std::floor(bounds.left()))),
                         std::max(0, static_cast<int>(std::floor(bounds.top()))),
                         std::min(layers.width - 1, static_cast<int>(std::ceil(bounds.right()))),
                         std::min(layers.height - 1, static_cast<int>(std::ceil(bounds.bottom())))};
    if (box.Empty()) {
        return {};
    }
    for (std::uint32_t* pixels : {layers.first, layers.second}) {
        if (pixels == nullptr) {
            continue;
        }
        // Wraps the layer's memory without copying or owning it. The view keeps a pixel ratio of
        // 1, so the font and position count as device pixels.
        QImage view(reinterpret_cast<uchar*>(pixels), layers.width, layers.height,
                    layers.stride * static_cast<qsizetype>(sizeof(std::uint32_t)),
                    QImage::Format_RGB32);
        QPainter painter(&view);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(baseline, text);
    }
    NoteInk(box, persistent);
    return box;
}

void LayerPair::NoteInk(const raster::PixelBox& box, bool persistent) {
    if (box.Empty()) {
        return;
    }
    if (persistent) {
        persistentInk_.Add(box);
    } else {
        screenOnly_.Add(box);
    }
    // While the screen is shared its own image is not drawn into, so its ink must go on describing
    // the older pixels it holds.
    if (!screenShared_) {
        screenInk_.Add(box);
    }
}

// Returns the strips that held screen-only drawing, for the caller to repaint; they are empty if
// the screen already matches the persistent picture.
DirtyStrips LayerPair::RestoreScreen() {
    DirtyStrips restored;
    if (screenShared_ || screenBlank_ || screen_.isNull() || screenOnly_.Empty()) {
        screenOnly_.Clear();
        return restored;
    }
    restored = screenOnly_;
    screenOnly_.Clear();
    // The screen is the persistent picture again. Its own image is kept for next
    // time, unchanged: drawing on the screen again starts from a copy of the
    // persistent picture (SeparateScreen), so nothing of it is read before then.
    screenShared_ = true;
    return restored;
}

const QImage& LayerPair::Persistent() {
    Materialise(persistent_, persistentBlank_, persistentInk_);
    return persistent_;
}

const QImage& LayerPair::Screen() {
    if (screenShared_) {
        return Persistent();
    }
    Materialise(screen_, screenBlank_, screenInk_);
    return screen_;
}

// Makes no pixels, unlike Screen, so a paint can call it freely. Null means the area is plain
// white; the blank flags are tested because a cleared image still holds its old picture.
const QImage* LayerPair::ScreenIfDrawn() const {
    if (screenShared_) {
        return persistentBlank_ || persistent_.isNull() ? nullptr : &persistent_;
    }
    return screenBlank_ || screen_.isNull() ? nullptr : &screen_;
}

}  // namespace kurvix
