#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include "platform/raster/dirty_strips.h"
#include "platform/raster/ink_bands.h"
#include "platform/raster/pixel_raster.h"

namespace kurvix {

// The plot area's two images at device resolution: the persistent picture, and
// the screen, which is the persistent picture plus whatever was drawn to the
// screen only. Drawing writes pixels directly, never through a QPainter.
//
// A blank layer is white throughout whatever its image holds: a full-size layer
// is only filled once something is drawn into it or it is read. While nothing is
// drawn on the screen only (no grid, no crosshair) the screen is the persistent
// image itself: a plot then fills and draws one image, and a window that only
// plots holds one; the screen's own image is made when screen-only drawing starts.
//
// Each image knows where it holds anything but white (its ink): a blank layer is
// whitened there only, and a clear names only the pixels the screen showed drawn.
class LayerPair {
public:
    // Both layers blank at the new size.
    void Resize(QSize deviceSize, double pixelRatio);
    // The pictures kept, resampled without blending, for a screen of another density.
    void Rescale(QSize deviceSize, double pixelRatio);
    // Both layers blank; screen-only drawing forgotten.
    void Clear();

    QSize DeviceSize() const { return deviceSize_; }
    double PixelRatio() const { return pixelRatio_; }
    bool HasPixels() const { return !deviceSize_.isEmpty(); }

    // Draws on the screen and, when persistent, on the persistent image too; the
    // box of device pixels that changed (empty when nothing was drawn).
    raster::PixelBox DrawLine(const raster::Pen& pen, const raster::Segment& segment,
                              bool persistent);
    raster::PixelBox DrawDot(const raster::Pen& pen, double x, double y, bool persistent);
    // Text with the top-left corner of its line at a device position.
    raster::PixelBox DrawText(const QString& text, const QFont& font, const QColor& colour,
                              QPointF topLeft, bool persistent);

    // Puts the persistent picture back where the screen differs from it; the boxes
    // that were restored.
    DirtyStrips RestoreScreen();

    // The layers' pixels; a blank layer gets its white pixels first.
    const QImage& Persistent();
    const QImage& Screen();
    // For painting: null while the screen is blank, which paints as white.
    const QImage* ScreenIfDrawn() const;
    // Boxes outside which the screen shows white, as last drawn (a clear keeps
    // them until the next drawing whitens them).
    const InkBands& ScreenInk() const { return screenShared_ ? persistentInk_ : screenInk_; }
    // Ink that covers less than half the area: worth whitening and repainting span
    // by span. Past that one fill and one copy of the whole cost less.
    bool Sparse(const InkBands& ink) const;

private:
    raster::Layers Target(bool persistent);
    bool Materialise(QImage& image, bool& blank, InkBands& ink);
    // Notes a box drawn by Target(persistent) in the images it drew on.
    void NoteInk(const raster::PixelBox& box, bool persistent);
    void ResetInk();
    // Gives the screen its own image, a copy of the persistent one.
    bool SeparateScreen();
    void ForgetScreenOnly();

    QImage persistent_;
    QImage screen_;
    bool persistentBlank_ = true;
    bool screenBlank_ = true;
    // The screen shows the persistent image; screen_ is not in use.
    bool screenShared_ = true;
    QSize deviceSize_;
    double pixelRatio_ = 1.0;
    // Where the screen may differ from the persistent image.
    DirtyStrips screenOnly_;
    // Where each image may hold other pixels than white.
    InkBands persistentInk_;
    InkBands screenInk_;
};

}  // namespace kurvix
