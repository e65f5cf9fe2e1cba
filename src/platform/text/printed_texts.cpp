#include "platform/text/printed_texts.h"

#include <algorithm>
#include <utility>

namespace kurvix {

QPointF BaselineStart(const PrintedText& entry, double twipsPerPixelX, double twipsPerPixelY) {
    return QPointF(entry.topLeftTwips.x() / twipsPerPixelX,
                   entry.topLeftTwips.y() / twipsPerPixelY + entry.ascent);
}

QRect PrintedTexts::Add(PrintedText entry) {
    QRect dropped;
    // Exact comparison on purpose: QPointF's operator== is fuzzy.
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const PrintedText& old) {
        return old.topLeftTwips.x() == entry.topLeftTwips.x() &&
               old.topLeftTwips.y() == entry.topLeftTwips.y() && old.text == entry.text &&
               old.font == entry.font && old.colour == entry.colour;
    });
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
