#include "platform/text/printed_texts.h"

#include <algorithm>
#include <utility>

namespace kurvix {

QPointF BaselineStart(const PrintedText& entry, double twipsPerPixelX, double twipsPerPixelY) {
    return QPointF(entry.topLeftTwips.x() / twipsPerPixelX,
                   entry.topLeftTwips.y() / twipsPerPixelY + entry.ascent);
}

void DrawEntry(QPainter& painter, const PrintedText& entry, double twipsPerPixelX,
               double twipsPerPixelY) {
    painter.setFont(entry.font);
    painter.setPen(entry.colour);
    if (!entry.upwards) {
        painter.drawText(BaselineStart(entry, twipsPerPixelX, twipsPerPixelY), entry.text);
        return;
    }
    // The baseline runs up the box's left part, from its bottom, the glyphs' tops
    // to the left.
    painter.save();
    painter.translate(entry.topLeftTwips.x() / twipsPerPixelX + entry.ascent,
                      entry.topLeftTwips.y() / twipsPerPixelY + entry.advance);
    painter.rotate(-90.0);
    painter.drawText(QPointF(0.0, 0.0), entry.text);
    painter.restore();
}

namespace {

// Exact comparison on purpose: QPointF's operator== is fuzzy.
bool SameText(const PrintedText& a, const PrintedText& b) {
    return a.topLeftTwips.x() == b.topLeftTwips.x() && a.topLeftTwips.y() == b.topLeftTwips.y() &&
           a.text == b.text && a.font == b.font && a.colour == b.colour && a.upwards == b.upwards;
}

}  // namespace

void PrintedTexts::Clear() {
    for (const PrintedText& old : removed_) {
        removedBounds_.push_back(old.bounds);
    }
    // Clears that nobody takes from must not grow the list without end.
    if (removedBounds_.size() > MaxEntries) {
        QRect all;
        for (const QRect& bounds : removedBounds_) {
            all |= bounds;
        }
        removedBounds_.assign(1, all);
    }
    removed_ = std::move(entries_);
    entries_.clear();
}

std::vector<QRect> PrintedTexts::TakeRemoved() {
    std::vector<QRect> bounds = std::move(removedBounds_);
    removedBounds_.clear();
    for (const PrintedText& old : removed_) {
        bounds.push_back(old.bounds);
    }
    removed_.clear();
    return bounds;
}

QRect PrintedTexts::Add(PrintedText entry, bool& unchanged) {
    unchanged = false;
    QRect dropped;
    // The same text where a clear removed it, at the same pixels (the resolution
    // has not changed since): it is still on the screen, image and all.
    const auto again = std::find_if(removed_.begin(), removed_.end(), [&](const PrintedText& old) {
        return SameText(old, entry) && old.bounds == entry.bounds;
    });
    if (again != removed_.end() && entries_.size() < MaxEntries) {
        entry.cached = std::move(again->cached);
        removed_.erase(again);
        unchanged = true;
        entries_.push_back(std::move(entry));
        return dropped;
    }
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const PrintedText& old) { return SameText(old, entry); });
    if (same != entries_.end()) {
        // The same pixels again: keep what was rendered.
        entry.cached.image = std::move(same->cached.image);
        entry.cached.at = same->cached.at;
        entry.cached.painted = same->cached.painted;
        entry.cached.rendered = same->cached.rendered;
        entry.cached.copyable = same->cached.copyable;
        entries_.erase(same);
    } else if (entries_.size() >= MaxEntries) {
        dropped = entries_.front().bounds;
        entries_.erase(entries_.begin());
    }
    entries_.push_back(std::move(entry));
    return dropped;
}

}  // namespace kurvix
