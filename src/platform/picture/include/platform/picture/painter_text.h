#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <string>
#include <string_view>

#include "render/window_text.h"

class QPainter;

namespace kurvix {

// The window's sizes and text settings, as a copy of its picture needs them.
struct WindowTextPlace {
    // Outer and client size, in twips.
    float width = 0.0f;
    float height = 0.0f;
    float scaleWidth = 0.0f;
    float scaleHeight = 0.0f;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
    // The resolution the window measures text at.
    int dpiX = 96;
    int dpiY = 96;
    // The window's font at its current size, its text colour and its background.
    QFont font;
    QColor textColour;
    QColor background;
};

// The window's text surface drawn with a QPainter whose units are the window's
// pixels. Text is measured exactly as the window measures it, at the window's
// resolution, so the drawing routines put every label and title where the window
// puts them; it is drawn as text (a vector target keeps it as text) at the size
// it has on the screen, whatever the target's own resolution.
class PainterText final : public WindowText {
public:
    PainterText(QPainter& painter, const WindowTextPlace& place);

    float Width() const override { return place_.width; }
    float Height() const override { return place_.height; }
    float ScaleWidth() const override { return place_.scaleWidth; }
    float ScaleHeight() const override { return place_.scaleHeight; }
    float FontSize() const override;
    void SetFontSize(float points) override;
    void SetCurrentX(float x) override { currentX_ = x; }
    void SetCurrentY(float y) override { currentY_ = y; }
    float CurrentX() const override { return currentX_; }
    float CurrentY() const override { return currentY_; }
    void Print(std::string_view text) override;
    void PrintUpwards(std::string_view text) override;
    float TextWidth(std::string_view text) const override;
    float TextHeight(std::string_view text) const override;
    // Fills the client area with the window's background.
    void Cls() override;
    std::string Format(double value, std::string_view pattern) const override;

private:
    void UseFont(const QFont& font);

    QPainter& painter_;
    WindowTextPlace place_;
    // Stands in for the window when measuring: the same resolution.
    QImage measuringDevice_;
    QFont font_;
    QFontMetricsF metrics_;
    // font_ at the point size that draws it, on the painter's device, as large as
    // font_ is on the window.
    QFont drawingFont_;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
};

}  // namespace kurvix
