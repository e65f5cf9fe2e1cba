#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>

#include "platform/coordinate_map.h"
#include "platform/dirty_strips.h"
#include "platform/pixel_raster.h"
#include "render/plot_surface.h"

namespace kurvix {

// The plot area: a widget with a persistent image and a screen layer.
//
// PUBLIC CONTRACT (used by Form1 and the tests); the implementation may add
// private members freely.
class PictureBox final : public QWidget, public PlotSurface {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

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

    // While one of these lives, drawing only collects what changed; the last one to
    // end hands it to Qt at once. Event handlers wrap their work in one, so that
    // drawing needs no queued call (which would allocate) per event.
    class UpdateBatch {
    public:
        explicit UpdateBatch(PictureBox& picture) : picture_(picture) { ++picture_.batchDepth_; }
        ~UpdateBatch() {
            if (--picture_.batchDepth_ == 0) {
                picture_.FlushUnshown();
            }
        }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        PictureBox& picture_;
    };

    // For tests and benchmarks: the persistent image, and what the screen shows
    // (persistent image plus screen-only drawing), both at device resolution.
    const QImage& PersistentImage() const;
    const QImage& ScreenImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showEvent(QShowEvent* event) override;

    // Qt resizes a hidden widget without a resize event, so the layers catch up with
    // the widget's size whenever they are used.
    void SyncSize() const;
    void SyncPixelRatio();
    void ResizeLayers();
    bool HasLayers() const { return !deviceSize_.isEmpty(); }
    // Gives a blank layer its white pixels; false if it has none (no area, no memory).
    bool MaterialiseLayer(QImage& image, bool& blank);
    void MaterialiseForReading() const;
    void NoteLayerArea();
    void UpdatePen();
    double ToDevice(double logical) const;
    double DeviceX(float x) const;
    double DeviceY(float y) const;
    raster::Layers TargetLayers();
    void NoteDrawn(const raster::PixelBox& box);
    void RestoreScreenLayer();
    void ShowPersistentAgain();
    void RaisePaint();
    void ScheduleFlush();
    void FlushUnshown();
    void ShowUnshownNow();
    QRegion HandOver();
    void QueueSystemRepaint();
    void SystemRepaint();
    QRect LogicalRect(const raster::PixelBox& box) const;
    float UserX(double logicalX) const;
    float UserY(double logicalY) const;

    CoordinateMap map_;
    // Both at device resolution with the same geometry: the persistent image and
    // what the widget shows. Drawing never goes through a QPainter.
    QImage persistent_;
    QImage screen_;
    // A blank layer is all white whatever its image holds (it may hold none): a
    // full-size layer is only filled once something is drawn into it.
    bool persistentBlank_ = true;
    bool screenBlank_ = true;
    QSize layerSize_;   // logical size the layers were made for
    QSize deviceSize_;  // their size in device pixels; empty when there are none
    double pixelRatio_ = 1.0;
    // Where the screen layer may differ from the persistent image (device pixels).
    DirtyStrips screenOnly_;
    // Changed on the screen layer, not yet handed to update() (device pixels).
    DirtyStrips unshown_;
    // Handed to Qt since the last paint (logical pixels), as a region and, unless
    // more than fit (count -1), as the strips it was made of.
    QRegion handedRegion_;
    std::array<QRect, 2 * DirtyStrips::kCapacity> handed_{};
    int handedCount_ = 0;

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

    bool flushQueued_ = false;
    int batchDepth_ = 0;
    bool systemRepaintQueued_ = false;
    bool raisingPaint_ = false;
};

}  // namespace kurvix
