#include "platform/picture/painter_text.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <cmath>

#include "platform/text/number_format.h"
#include "platform/text/text_units.h"

namespace kurvix {

namespace {

// As on the window: text far larger than any screen only strains the font engine.
constexpr float LargestFontPoints = 1000.0f;

}  // namespace

PainterText::PainterText(QPainter& painter, const WindowTextPlace& place)
    : painter_(painter),
      place_(place),
      measuringDevice_(MeasuringImage(place.dpiX, place.dpiY)),
      font_(place.font),
      metrics_(place.font, &measuringDevice_) {
    UseFont(place.font);
}

void PainterText::UseFont(const QFont& font) {
    font_ = font;
    metrics_ = QFontMetricsF(font_, &measuringDevice_);
    // A point is 1/72 inch of the device's own resolution; the painter's units are
    // the window's pixels, so the size is converted to keep the glyphs' size in them.
    drawingFont_ = font_;
    const QPaintDevice* device = painter_.device();
    const int deviceDpi = device != nullptr ? device->logicalDpiY() : place_.dpiY;
    if (deviceDpi > 0 && deviceDpi != place_.dpiY) {
        drawingFont_.setPointSizeF(font_.pointSizeF() * place_.dpiY / deviceDpi);
    }
}

float PainterText::FontSize() const {
    return static_cast<float>(font_.pointSizeF());
}

void PainterText::SetFontSize(float points) {
    if (!std::isfinite(points) || points <= 0.0f) {
        return;
    }
    QFont font = font_;
    font.setPointSizeF(static_cast<double>(std::min(points, LargestFontPoints)));
    UseFont(font);
}

// The text position is the top-left corner of the line; the text is drawn from
// its baseline, one ascent lower.
void PainterText::Print(std::string_view text) {
    const QString line = FromUtf8(text);
    // A space moves the position but draws nothing, and a file needs no text for it.
    if (!line.trimmed().isEmpty()) {
        const QPointF baseline(
            static_cast<double>(currentX_) / place_.twipsPerPixelX,
            static_cast<double>(currentY_) / place_.twipsPerPixelY + metrics_.ascent());
        painter_.setFont(drawingFont_);
        painter_.setPen(place_.textColour);
        painter_.drawText(baseline, line);
    }
    currentX_ = 0.0f;
    currentY_ += TextHeight(text);
}

void PainterText::PrintUpwards(std::string_view text) {
    const QString line = FromUtf8(text);
    if (line.trimmed().isEmpty()) {
        return;
    }
    painter_.save();
    painter_.setFont(drawingFont_);
    painter_.setPen(place_.textColour);
    painter_.translate(
        static_cast<double>(currentX_) / place_.twipsPerPixelX + metrics_.ascent(),
        static_cast<double>(currentY_) / place_.twipsPerPixelY + metrics_.horizontalAdvance(line));
    painter_.rotate(-90.0);
    painter_.drawText(QPointF(0.0, 0.0), line);
    painter_.restore();
}

float PainterText::TextWidth(std::string_view text) const {
    return static_cast<float>(metrics_.horizontalAdvance(FromUtf8(text)) * place_.twipsPerPixelX);
}

float PainterText::TextHeight(std::string_view /*text*/) const {
    return static_cast<float>(metrics_.height() * place_.twipsPerPixelY);
}

void PainterText::Cls() {
    painter_.fillRect(
        QRectF(0.0, 0.0, static_cast<double>(place_.scaleWidth) / place_.twipsPerPixelX,
               static_cast<double>(place_.scaleHeight) / place_.twipsPerPixelY),
        place_.background);
    currentX_ = 0.0f;
    currentY_ = 0.0f;
}

std::string PainterText::Format(double value, std::string_view pattern) const {
    return FormatNumber(value, pattern, QLocale());
}

}  // namespace kurvix
