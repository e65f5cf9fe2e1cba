#include "platform/text/text_image_cache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/raster/coordinate_map.h"
#include "platform/text/text_units.h"

namespace kurvix {

bool TextImageCache::Usable(const std::vector<PrintedText>& entries, const QColor& background) {
    return entries.size() <= MaxCopiedEntries && background.alpha() == 255;
}

void TextImageCache::Prepare(std::vector<PrintedText>& entries, const QRect& dirty,
                             const Key& key) {
    if (!(key == key_)) {
        key_ = key;
        for (PrintedText& entry : entries) {
            entry.cached.rendered = false;
        }
        clearStale_ = true;
    }
    for (PrintedText& entry : entries) {
        if (entry.cached.rendered || !dirty.intersects(entry.bounds)) {
            continue;
        }
        // A text painted once may never be painted again (a window resized right
        // after a plot): drawing it costs less than rendering its image first.
        if (!entry.cached.painted) {
            entry.cached.painted = true;
            continue;
        }
        Render(entry);
        clearStale_ = true;
    }
    if (clearStale_) {
        UpdateClear(entries);
    }
}

QRect TextImageCache::DeviceFootprint(const PrintedText& entry) const {
    if (entry.cached.rendered && entry.cached.copyable) {
        return QRect(entry.cached.at, entry.cached.image.size());
    }
    const double ratio = key_.devicePixelRatio;
    return QRectF(entry.bounds.x() * ratio, entry.bounds.y() * ratio, entry.bounds.width() * ratio,
                  entry.bounds.height() * ratio)
        .toAlignedRect();
}

// Draws the text exactly as a paint would on a background-filled surface, with
// the painter carrying the same device translation, so that Qt places the glyphs
// at the same fractions of a pixel.
void TextImageCache::Render(PrintedText& entry) const {
    TextImage& cached = entry.cached;
    cached.rendered = true;
    cached.copyable = false;
    cached.image = QImage();
    const double ratio = key_.devicePixelRatio;
    const QRect box = DeviceFootprint(entry);
    if (box.isEmpty()) {
        return;
    }
    QImage canvas(box.size(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    SetLogicalDpi(canvas, key_.dpiX, key_.dpiY);
    canvas.fill(key_.background);
    {
        QPainter painter(&canvas);
        painter.translate(-box.x() / ratio, -box.y() / ratio);
        DrawEntry(painter, entry, CoordinateMap::TwipsPerPixel(key_.dpiX),
                  CoordinateMap::TwipsPerPixel(key_.dpiY));
    }
    // Cut to the pixels that differ from the background.
    const QRgb blank = key_.background.rgb();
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
        cached.copyable = true;  // nothing to show, nothing to copy
        cached.at = box.topLeft();
        return;
    }
    // Ink on the edge may have gone on past it: leave such a text to drawText.
    if (left == 0 || top == 0 || right == canvas.width() - 1 || bottom == canvas.height() - 1) {
        return;
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    cached.image = canvas.copy(ink);
    cached.image.setDevicePixelRatio(ratio);
    cached.at = box.topLeft() + ink.topLeft();
    cached.copyable = true;
}

void TextImageCache::UpdateClear(std::vector<PrintedText>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TextImage& cached = entries[i].cached;
        cached.clear = cached.rendered && cached.copyable;
        if (!cached.clear || cached.image.isNull()) {
            continue;
        }
        const QRect footprint = DeviceFootprint(entries[i]);
        for (std::size_t j = 0; j < i; ++j) {
            if (DeviceFootprint(entries[j]).intersects(footprint)) {
                cached.clear = false;
                break;
            }
        }
    }
    clearStale_ = false;
}

}  // namespace kurvix
