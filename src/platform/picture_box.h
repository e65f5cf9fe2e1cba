#pragma once

#include <QImage>
#include <QWidget>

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
    // implementation detail, free to change
};

}  // namespace kurvix
