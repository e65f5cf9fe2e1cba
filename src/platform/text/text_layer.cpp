/*
 * Turns prints given in twips into stored texts with pixel bounds, and paints them again on
 * demand. TextCursor keeps the print position and passes each text to TextLayer::PrintText, which
 * measures it, stores it and returns the pixels to repaint; the cursor hands those to its
 * Changed() hook. Paint fills the background and then draws the stored texts in order, copying
 * cached images where it can. Twips are converted at the device's current resolution, while the
 * font metrics date from construction or the last font change.
 */
#include "platform/text/text_layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/raster/coordinate_map.h"
#include "platform/text/number_format.h"
#include "platform/text/text_units.h"

namespace kurvix {
namespace {

// Bold and italic glyphs, and some accents, reach a little outside the box
// their advance and line height describe.
constexpr int OverhangPixels = 3;
// Text far larger than any screen only strains the font engine.
constexpr float LargestFontPoints = 1000.0f;

}  // namespace

TextLayer::TextLayer(QPaintDevice& device, const QFont& baseFont)
    : device_(device),
      baseFont_(baseFont),
      background_(Qt::white),
      textColour_(Qt::black),
      measurer_(baseFont, &device, device.logicalDpiY()) {}

void TextLayer::SetTextFont(const QFont& font) {
    textFont_ = font;
    ResolveTextFont();
}

void TextLayer::SetBaseFont(const QFont& baseFont) {
    baseFont_ = baseFont;
    // Without this, a resolved font equal to a remembered one would match in Select and keep its
    // old metrics and measured texts.
    measurer_.Forget();
    ResolveTextFont();
}

void TextLayer::ResolveTextFont() {
    measurer_.Select(textFont_.resolve(baseFont_), &device_, device_.logicalDpiY());
}

double TextLayer::TwipsPerPixelX() const {
    return CoordinateMap::TwipsPerPixel(device_.logicalDpiX());
}

double TextLayer::TwipsPerPixelY() const {
    return CoordinateMap::TwipsPerPixel(device_.logicalDpiY());
}

double TextLayer::TextWidth(const QString& text) const {
    return measurer_.Measure(text).advance * TwipsPerPixelX();
}

double TextLayer::TextHeight() const {
    return measurer_.Metrics().height() * TwipsPerPixelY();
}

QRect TextLayer::PrintText(QPointF topLeftTwips, const QString& text, QRect& dropped,
                           bool upwards) {
    dropped = QRect();
    if (text.isEmpty()) {
        return {};
    }
    PrintedText entry;
    entry.topLeftTwips = topLeftTwips;
    entry.text = text;
    entry.font = measurer_.Font();
    entry.colour = textColour_;
    entry.ascent = measurer_.Metrics().ascent();
    entry.advance = measurer_.Measure(text).advance;
    entry.upwards = upwards;
    // Must be set before Add, which compares bounds to recognise a text that a clear removed but
    // the screen still shows.
    entry.bounds = PixelBounds(entry);
    // Copied here because the entry is moved into the list below.
    const QRect bounds = entry.bounds;
    bool unchanged = false;
    dropped = texts_.Add(std::move(entry), unchanged);
    // Whether an image may be copied depends on the earlier texts it overlaps, so the cache is
    // told of each change to the list.
    images_.EntriesChanged();
    return unchanged ? QRect() : bounds;
}

QRect TextLayer::PixelBounds(const PrintedText& entry) const {
    const QFontMetricsF& metrics = measurer_.Metrics();
    const TextMeasurer::Measured& measured = measurer_.Measure(entry.text);
    const QPointF topLeft(entry.topLeftTwips.x() / TwipsPerPixelX(),
                          entry.topLeftTwips.y() / TwipsPerPixelY());
    // A turned text swaps the sides of its box: one line height wide and one advance tall, as
    // DrawEntry lays it out.
    if (entry.upwards) {
        return QRectF(topLeft, QSizeF(metrics.height(), measured.advance))
            .toAlignedRect()
            .adjusted(-OverhangPixels, -OverhangPixels, OverhangPixels, OverhangPixels);
    }
    // At 15 twips to a pixel, a print at (150, 300) starts at pixel (10, 20). With an advance of
    // 40.5, a height of 16 and ink inside the line box, the aligned box is 41 by 16, and the
    // margin makes it 47 by 22 from (7, 17).
    const QRectF lineBox(topLeft, QSizeF(measured.advance, metrics.height()));
    // The ink is measured from the baseline, which lies one ascent below the top of the line box.
    const QRectF ink = measured.ink.translated(topLeft.x(), topLeft.y() + metrics.ascent());
    return lineBox.united(ink).toAlignedRect().adjusted(-OverhangPixels, -OverhangPixels,
                                                        OverhangPixels, OverhangPixels);
}

void TextLayer::Paint(QPainter& painter, const QRect& dirty, double devicePixelRatio) {
    painter.fillRect(dirty, background_);
    std::vector<PrintedText>& entries = texts_.Entries();
    const TextImageCache::Key key{background_, devicePixelRatio, device_.logicalDpiX(),
                                  device_.logicalDpiY()};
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
        // Cached images are opaque, so one that overlaps an earlier text would wipe out part of
        // it; such texts are drawn as glyphs instead.
        if (copying && entry.cached.clear) {
            // The cached position is in device pixels and the painter works in logical ones: at a
            // ratio of 1.5, device x 150 becomes 100.
            painter.drawImage(QPointF(entry.cached.at.x() / key.devicePixelRatio,
                                      entry.cached.at.y() / key.devicePixelRatio),
                              entry.cached.image);
            continue;
        }
        DrawEntry(painter, entry, perX, perY);
    }
}

float TextCursor::FontSize() const {
    return static_cast<float>(layer_.TextFont().pointSizeF());
}

void TextCursor::SetFontSize(float points) {
    // NaN, infinite, zero and negative sizes leave the font as it was.
    if (!std::isfinite(points) || points <= 0.0f) {
        return;
    }
    QFont font = layer_.TextFont();
    font.setPointSizeF(static_cast<double>(std::min(points, LargestFontPoints)));
    layer_.SetTextFont(font);
}

void TextCursor::Print(std::string_view text) {
    QRect dropped;
    const QRect bounds =
        layer_.PrintText(QPointF(static_cast<double>(currentX_), static_cast<double>(currentY_)),
                         FromUtf8(text), dropped);
    // The dropped text may lie anywhere on the surface, so its pixels are reported apart from
    // those of the new one.
    if (!dropped.isNull()) {
        Changed(dropped);
    }
    if (!bounds.isNull()) {
        Changed(bounds);
    }
    // On to the start of the next line.
    currentX_ = 0.0f;
    // An empty text stores nothing but still moves down a line, since the height does not depend
    // on the text.
    currentY_ += TextHeight(text);
}

void TextCursor::PrintUpwards(std::string_view text) {
    QRect dropped;
    const QRect bounds =
        layer_.PrintText(QPointF(static_cast<double>(currentX_), static_cast<double>(currentY_)),
                         FromUtf8(text), dropped, true);
    if (!dropped.isNull()) {
        Changed(dropped);
    }
    if (!bounds.isNull()) {
        Changed(bounds);
    }
}

float TextCursor::TextWidth(std::string_view text) const {
    return static_cast<float>(layer_.TextWidth(FromUtf8(text)));
}

float TextCursor::TextHeight(std::string_view /*text*/) const {
    return static_cast<float>(layer_.TextHeight());
}

void TextCursor::Cls() {
    // Clear first, so that Cleared() already finds the removed texts in the layer.
    layer_.Clear();
    Cleared();
    currentX_ = 0.0f;
    currentY_ = 0.0f;
}

std::string TextCursor::Format(double value, std::string_view pattern) const {
    return FormatNumber(value, pattern, QLocale());
}

}  // namespace kurvix
