#pragma once

#include <QImage>
#include <QWidget>

#include "platform/plotarea/plot_area_surface.h"
#include "platform/plotarea/repaint_scheduler.h"

namespace kurvix {

// The plot area Picture1 as a widget: it places the surface in the window, turns
// Qt's mouse events into the plot area's, and paints the screen layer's changed
// strips. The drawing lives in PlotAreaSurface and its LayerPair, the timing of
// repaints in RepaintScheduler.
class PictureBox final : public QWidget, public PlotAreaSurface {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The screen's resolution, taken now rather than at the next paint.
    void SyncResolution();

    // Event handlers wrap their work in one: the drawing of one event reaches the
    // screen as one update.
    class UpdateBatch {
    public:
        explicit UpdateBatch(PictureBox& picture) : batch_(picture.repaint_) {}

    private:
        RepaintScheduler::Batch batch_;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // PlotAreaSurface
    QRect Placement() const override { return geometry(); }
    void Place(const QRect& rect) override { setGeometry(rect); }
    void Changed(const raster::PixelBox& box) override { repaint_.NoteChanged(box); }
    void ChangedAll() override;
    void LayersRemade() override;
    void ShowNow() override { repaint_.ShowNow(); }

    using ButtonHandler = void (PlotAreaEvents::*)(std::int16_t, std::int16_t, float, float);
    void ForwardButton(QMouseEvent* event, ButtonHandler handler);

    // A repaint from the system (shown, resized): like Refresh, but after the
    // handler that caused it has finished, as the system's own repaint would come.
    void QueueSystemRepaint();

    RepaintScheduler repaint_;
    bool systemRepaintQueued_ = false;
};

}  // namespace kurvix
