/*
 * Keeps printed texts as entries placed in twips and repaints from those entries. PrintText fixes
 * the font, colour and pixel bounds from the current settings, so a later SetTextFont or
 * SetTextColour affects new text alone. paintEvent then draws the entries that meet the exposed
 * rectangle, from cached images where it can and as text otherwise.
 */
#include "platform/form_canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QResizeEvent>

#include <utility>

#include "platform/coordinate_map.h"

namespace kurvix {
namespace {

// Bold and italic glyphs, and some accents, reach a little outside the box
// their advance and line height describe.
constexpr int OverhangPixels = 3;

}  // namespace

FormCanvas::FormCanvas(QWidget* parent)
    : QWidget(parent),
      background_(Qt::white),
      textColour_(Qt::black),
      measurer_(font(), this, logicalDpiY()) {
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
    // Attributes set in textFont_ win and the widget's font fills in the others. textFont_ itself
    // stays unresolved, so changeEvent can resolve it again.
    measurer_.Select(textFont_.resolve(this->font()), this, logicalDpiY());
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

double FormCanvas::TextWidth(const QString& text) const {
    return measurer_.Measure(text).advance * TwipsPerPixelX();
}

double FormCanvas::TextHeight() const {
    return measurer_.Metrics().height() * TwipsPerPixelY();
}

void FormCanvas::PrintText(QPointF topLeftTwips, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    PrintedText entry;
    entry.topLeftTwips = topLeftTwips;
    entry.text = text;
    entry.font = measurer_.Font();
    entry.colour = textColour_;
    entry.ascent = measurer_.Metrics().ascent();
    entry.bounds = PixelBounds(entry);
    // Copied before entry is moved from, because the update at the end still needs it.
    const QRect bounds = entry.bounds;
    const QRect dropped = texts_.Add(std::move(entry));
    if (!dropped.isNull()) {
        update(dropped);
    }
    images_.EntriesChanged();
    update(bounds);
}

void FormCanvas::Clear() {
    texts_.Clear();
    update();
}

// Measures with the font selected in measurer_, not with entry.font, so it must run while both are
// the same, as they are in PrintText.
QRect FormCanvas::PixelBounds(const PrintedText& entry) const {
    const QFontMetricsF& metrics = measurer_.Metrics();
    const TextMeasurer::Measured& measured = measurer_.Measure(entry.text);
    const QPointF topLeft(entry.topLeftTwips.x() / TwipsPerPixelX(),
                          entry.topLeftTwips.y() / TwipsPerPixelY());
    const QRectF lineBox(topLeft, QSizeF(measured.advance, metrics.height()));
    // Ink is measured from the baseline, hence the shift by the ascent: with a top at 10 and an
    // ascent of 12, ink starting at -9 lands at 13.
    const QRectF ink = measured.ink.translated(topLeft.x(), topLeft.y() + metrics.ascent());
    // toAlignedRect rounds outwards: a box from 10.4 to 50.2 becomes 10 to 51, and the overhang
    // makes it 7 to 54. Bounds that are too small would leave parts of glyphs unpainted.
    return lineBox.united(ink).toAlignedRect().adjusted(-OverhangPixels, -OverhangPixels,
                                                        OverhangPixels, OverhangPixels);
}

void FormCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_);
    const QRect dirty = event->rect();
    std::vector<PrintedText>& entries = texts_.Entries();
    const TextImageCache::Key key{background_, devicePixelRatioF(), logicalDpiX(), logicalDpiY()};
    const bool copying = TextImageCache::Usable(entries, background_);
    if (copying) {
        images_.Prepare(entries, dirty, key);
    }
    const double perX = TwipsPerPixelX();
    const double perY = TwipsPerPixelY();
    for (const PrintedText& entry : entries) {
        if (!dirty.intersects(entry.bounds)) {
            continue;
        }
        if (copying && entry.cached.clear) {
            // cached.at counts device pixels while the painter works in logical ones: 300 at a
            // ratio of 2 is drawn at 150.
            painter.drawImage(QPointF(entry.cached.at.x() / key.devicePixelRatio,
                                      entry.cached.at.y() / key.devicePixelRatio),
                              entry.cached.image);
            continue;
        }
        painter.setFont(entry.font);
        painter.setPen(entry.colour);
        // drawText with a point expects the start of the baseline, not the top left corner that
        // the entry stores.
        painter.drawText(BaselineStart(entry, perX, perY), entry.text);
    }
}

// A new widget font changes what textFont_ resolves to.
void FormCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measurer_.Forget();
        ResolveTextFont();
    }
}

void FormCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized();
}

}  // namespace kurvix
