#include "platform/form_canvas.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/coordinate_map.h"

namespace kurvix {
namespace {

constexpr double MetresPerInch = 0.0254;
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
    return CoordinateMap::TwipsPerPixel(logicalDpiX());
}

double FormCanvas::TwipsPerPixelY() const {
    return CoordinateMap::TwipsPerPixel(logicalDpiY());
}

// The entry holds the top-left corner of its line; text is drawn from its baseline.
QPointF FormCanvas::BaselineStart(const PrintedText& entry) const {
    return QPointF(entry.topLeftTwips.x() / TwipsPerPixelX(),
                   entry.topLeftTwips.y() / TwipsPerPixelY() + entry.ascent);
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
    PrintedText entry;
    entry.topLeftTwips = topLeftTwips;
    entry.text = text;
    entry.font = measures.font;
    entry.colour = textColour_;
    entry.ascent = measures.metrics.ascent();
    entry.bounds = PixelBounds(entry);
    // Exact comparison on purpose: QPointF's operator== is fuzzy.
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const PrintedText& old) {
        return old.topLeftTwips.x() == entry.topLeftTwips.x() &&
               old.topLeftTwips.y() == entry.topLeftTwips.y() && old.text == entry.text &&
               old.font == entry.font && old.colour == entry.colour;
    });
    if (same != entries_.end()) {
        // The same pixels again: keep what was rendered.
        entry.image = std::move(same->image);
        entry.imageAt = same->imageAt;
        entry.rendered = same->rendered;
        entry.copyable = same->copyable;
        entries_.erase(same);
    } else if (entries_.size() >= MaxEntries) {
        update(entries_.front().bounds);
        entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(entry));
    clearStale_ = true;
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

QRect FormCanvas::DeviceFootprint(const PrintedText& entry) const {
    if (entry.rendered && entry.copyable) {
        return QRect(entry.imageAt, entry.image.size());
    }
    const double ratio = imageKey_.devicePixelRatio;
    return QRectF(entry.bounds.x() * ratio, entry.bounds.y() * ratio, entry.bounds.width() * ratio,
                  entry.bounds.height() * ratio)
        .toAlignedRect();
}

// Draws the text exactly as paintEvent would on a background-filled surface, with
// the painter carrying the same device translation, so that Qt places the glyphs
// at the same fractions of a pixel.
void FormCanvas::Render(PrintedText& entry) const {
    entry.rendered = true;
    entry.copyable = false;
    entry.image = QImage();
    const double ratio = imageKey_.devicePixelRatio;
    const QRect box = DeviceFootprint(entry);
    if (box.isEmpty()) {
        return;
    }
    QImage canvas(box.size(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.setDotsPerMeterX(static_cast<int>(std::lround(imageKey_.dpiX / MetresPerInch)));
    canvas.setDotsPerMeterY(static_cast<int>(std::lround(imageKey_.dpiY / MetresPerInch)));
    canvas.fill(imageKey_.background);
    {
        QPainter painter(&canvas);
        painter.translate(-box.x() / ratio, -box.y() / ratio);
        painter.setFont(entry.font);
        painter.setPen(entry.colour);
        painter.drawText(BaselineStart(entry), entry.text);
    }
    // Cut to the pixels that differ from the background.
    const QRgb blank = imageKey_.background.rgb();
    int left = canvas.width();
    int right = -1;
    int top = canvas.height();
    int bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        int first = 0;
        while (first < canvas.width() && row[first] == blank) {
            ++first;
        }
        if (first == canvas.width()) {
            continue;
        }
        int last = canvas.width() - 1;
        while (row[last] == blank) {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) {
        entry.copyable = true;  // nothing to show, nothing to copy
        entry.imageAt = box.topLeft();
        return;
    }
    // Ink on the edge may have gone on past it: leave such a text to drawText.
    if (left == 0 || top == 0 || right == canvas.width() - 1 || bottom == canvas.height() - 1) {
        return;
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    entry.image = canvas.copy(ink);
    entry.image.setDevicePixelRatio(ratio);
    entry.imageAt = box.topLeft() + ink.topLeft();
    entry.copyable = true;
}

// An image can stand in for drawText only where the surface under it is still the
// bare background, that is where no earlier entry has drawn.
void FormCanvas::UpdateClear() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        PrintedText& entry = entries_[i];
        entry.clear = entry.rendered && entry.copyable;
        if (!entry.clear || entry.image.isNull()) {
            continue;
        }
        const QRect footprint = DeviceFootprint(entry);
        for (std::size_t j = 0; j < i; ++j) {
            if (DeviceFootprint(entries_[j]).intersects(footprint)) {
                entry.clear = false;
                break;
            }
        }
    }
    clearStale_ = false;
}

void FormCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
    const QRect dirty = event->rect();
    const ImageKey key{background_, devicePixelRatioF(), logicalDpiX(), logicalDpiY()};
    const bool copying = entries_.size() <= MaxCopiedEntries && background_.alpha() == 255;
    if (copying) {
        if (!(key == imageKey_)) {
            imageKey_ = key;
            for (PrintedText& entry : entries_) {
                entry.rendered = false;
            }
            clearStale_ = true;
        }
        for (PrintedText& entry : entries_) {
            if (!entry.rendered && dirty.intersects(entry.bounds)) {
                Render(entry);
                clearStale_ = true;
            }
        }
        if (clearStale_) {
            UpdateClear();
        }
    }
    for (const PrintedText& entry : entries_) {
        if (!dirty.intersects(entry.bounds)) {
            continue;
        }
        if (copying && entry.clear) {
            painter.drawImage(QPointF(entry.imageAt.x() / key.devicePixelRatio,
                                      entry.imageAt.y() / key.devicePixelRatio),
                              entry.image);
            continue;
        }
        painter.setFont(entry.font);
        painter.setPen(entry.colour);
        painter.drawText(BaselineStart(entry), entry.text);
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
