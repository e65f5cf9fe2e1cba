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
      fonts_{FontMeasures{font(), QFontMetricsF(font(), this), logicalDpiY(), {}, 0},
             FontMeasures{font(), QFontMetricsF(font(), this), logicalDpiY(), {}, 0}} {
    for (FontMeasures& measures : fonts_) {
        measures.texts.reserve(MeasuredPerFont);
    }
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
    ResolveTextFont();
}

void FormCanvas::ResolveTextFont() {
    const QFont resolved = textFont_.resolve(this->font());
    const int dpi = logicalDpiY();
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].dpi == dpi && fonts_[i].font == resolved) {
            current_ = i;
            return;
        }
    }
    // Replace the one not in use.
    current_ = 1 - current_;
    FontMeasures& measures = fonts_[current_];
    measures.font = resolved;
    measures.metrics = QFontMetricsF(resolved, this);
    measures.dpi = dpi;
    measures.texts.clear();
    measures.next = 0;
}

const FormCanvas::Measured& FormCanvas::Measure(const QString& text) const {
    FontMeasures& measures = fonts_[current_];
    for (const Measured& known : measures.texts) {
        if (known.text == text) {
            return known;
        }
    }
    Measured measured{text, measures.metrics.horizontalAdvance(text),
                      measures.metrics.boundingRect(text)};
    if (measures.texts.size() < MeasuredPerFont) {
        measures.texts.push_back(std::move(measured));
        return measures.texts.back();
    }
    Measured& slot = measures.texts[measures.next];
    measures.next = (measures.next + 1) % MeasuredPerFont;
    slot = std::move(measured);
    return slot;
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
    return Measure(text).advance * TwipsPerPixelX();
}

double FormCanvas::TextHeight() const {
    return fonts_[current_].metrics.height() * TwipsPerPixelY();
}

void FormCanvas::PrintText(QPointF topLeftTwips, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const FontMeasures& measures = fonts_[current_];
    PrintedText entry{
        topLeftTwips, text, measures.font, textColour_, measures.metrics.ascent(), {}};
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
    const QFontMetricsF& metrics = fonts_[current_].metrics;
    const Measured& measured = Measure(entry.text);
    const QPointF topLeft(entry.topLeftTwips.x() / TwipsPerPixelX(),
                          entry.topLeftTwips.y() / TwipsPerPixelY());
    const QRectF lineBox(topLeft, QSizeF(measured.advance, metrics.height()));
    const QRectF ink = measured.ink.translated(topLeft.x(), topLeft.y() + metrics.ascent());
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

// A new widget font changes what textFont_ resolves to.
void FormCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (FontMeasures& measures : fonts_) {
            measures.dpi = 0;  // matches no font
        }
        ResolveTextFont();
    }
}

void FormCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized();
}

}  // namespace kurvix
