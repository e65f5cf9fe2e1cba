#include "platform/form_canvas.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QResizeEvent>
#include <algorithm>

namespace kurvix {
namespace {

constexpr double TwipsPerInch = 1440.0;
// Bold and italic glyphs, and some accents, reach a little outside the box
// their advance and line height describe.
constexpr int OverhangPixels = 3;

}  // namespace

FormCanvas::FormCanvas(QWidget* parent)
    : QWidget(parent),
      background_(Qt::white),
      textColour_(Qt::black),
      resolvedFont_(font()),
      metrics_(resolvedFont_, this) {
    // paintEvent fills every pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void FormCanvas::SetBackground(const QColor& colour) {
    background_ = colour;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, colour);
    setPalette(shades);
    update();
}

void FormCanvas::SetTextFont(const QFont& font) {
    textFont_ = font;
    resolvedFont_ = textFont_.resolve(this->font());
    metrics_ = QFontMetricsF(resolvedFont_, this);
}

void FormCanvas::SetTextColour(const QColor& colour) {
    textColour_ = colour;
}

double FormCanvas::TwipsPerPixelX() const {
    return TwipsPerInch / logicalDpiX();
}

double FormCanvas::TwipsPerPixelY() const {
    return TwipsPerInch / logicalDpiY();
}

double FormCanvas::TextWidth(const QString& text) const {
    return metrics_.horizontalAdvance(text) * TwipsPerPixelX();
}

double FormCanvas::TextHeight() const {
    return metrics_.height() * TwipsPerPixelY();
}

void FormCanvas::PrintText(QPointF topLeftTwips, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    PrintedText entry{topLeftTwips, text, resolvedFont_, textColour_, metrics_.ascent(), {}};
    entry.bounds = PixelBounds(entry);
    // Exact comparison on purpose: QPointF's operator== is fuzzy.
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const PrintedText& old) {
        return old.topLeftTwips.x() == entry.topLeftTwips.x() &&
               old.topLeftTwips.y() == entry.topLeftTwips.y() && old.text == entry.text &&
               old.font == entry.font && old.colour == entry.colour;
    });
    if (same != entries_.end()) {
        entries_.erase(same);
    } else if (entries_.size() >= MaxEntries) {
        update(entries_.front().bounds);
        entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(entry));
    update(entries_.back().bounds);
}

void FormCanvas::Clear() {
    entries_.clear();
    update();
}

QRect FormCanvas::PixelBounds(const PrintedText& entry) const {
    const QFontMetricsF& metrics = metrics_;
    const QPointF topLeft(entry.topLeftTwips.x() / TwipsPerPixelX(),
                          entry.topLeftTwips.y() / TwipsPerPixelY());
    const QRectF lineBox(topLeft, QSizeF(metrics.horizontalAdvance(entry.text), metrics.height()));
    const QRectF ink =
        metrics.boundingRect(entry.text).translated(topLeft.x(), topLeft.y() + metrics.ascent());
    return lineBox.united(ink).toAlignedRect().adjusted(-OverhangPixels, -OverhangPixels,
                                                        OverhangPixels, OverhangPixels);
}

void FormCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
    const double twipsPerPixelX = TwipsPerPixelX();
    const double twipsPerPixelY = TwipsPerPixelY();
    const QRect dirty = event->rect();
    for (const PrintedText& entry : entries_) {
        if (!dirty.intersects(entry.bounds)) {
            continue;
        }
        painter.setFont(entry.font);
        painter.setPen(entry.colour);
        // The entry holds the top-left corner of the line; text is drawn from its
        // baseline.
        painter.drawText(QPointF(entry.topLeftTwips.x() / twipsPerPixelX,
                                 entry.topLeftTwips.y() / twipsPerPixelY + entry.ascent),
                         entry.text);
    }
}

void FormCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized();
}

}  // namespace kurvix
