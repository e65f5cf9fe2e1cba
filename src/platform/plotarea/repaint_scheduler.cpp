/*
 * Gathers the boxes of an image that changed but are not yet painted, and passes them to Qt as a
 * small region of logical rectangles. Each noted box goes into both a strip list and row bands,
 * which are filled and cleared together. A change queues one flush on the event loop, while
 * ShowNow paints at once; either way HandOver picks the cheaper description, and TakeHandedOver
 * gives up the record of what was passed on.
 */
#include "platform/plotarea/repaint_scheduler.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace kurvix {

RepaintScheduler::RepaintScheduler(QWidget& widget) : widget_(widget) {}

void RepaintScheduler::LayersRemade(int deviceWidth, int deviceHeight, double pixelRatio) {
    pixelRatio_ = pixelRatio;
    const std::int64_t area = std::int64_t{deviceWidth} * deviceHeight;
    unshown_.Clear();
    unshown_.SetArea(area);
    unshownBands_.Reset(deviceWidth, deviceHeight);
    // The same slack DirtyStrips uses, here for joining bands: a 1920 x 1080 image allows 8100
    // wasted pixels, a small one 1024.
    slack_ = std::max(DirtyStrips::kMinimumSlack, area / 256);
}

void RepaintScheduler::NoteChanged(const raster::PixelBox& box) {
    // Nothing is kept for a hidden widget, since Qt paints it when it is shown.
    if (!widget_.isVisible()) {
        return;
    }
    unshown_.Add(box);
    unshownBands_.Add(box);
    ScheduleFlush();
}

void RepaintScheduler::NoteAllChanged(const raster::PixelBox& whole) {
    if (!widget_.isVisible()) {
        return;
    }
    unshown_.Clear();
    unshown_.Add(whole);
    unshownBands_.Clear();
    unshownBands_.MarkAll();
    ScheduleFlush();
}

void RepaintScheduler::ScheduleFlush() {
    if (flushQueued_ || batchDepth_ > 0) {
        return;
    }
    flushQueued_ = true;
    // The widget is the call's context, so Qt drops the call if the widget is destroyed; the
    // lambda uses this, so the scheduler must still exist when it runs.
    QMetaObject::invokeMethod(&widget_, [this] { Flush(); }, Qt::QueuedConnection);
}

// Strip by strip; Qt merges them into one paint event.
void RepaintScheduler::Flush() {
    // Reset before any return, or no later change could queue a flush.
    flushQueued_ = false;
    if (!widget_.isVisible()) {
        unshown_.Clear();
        unshownBands_.Clear();
        return;
    }
    if (unshown_.Empty()) {
        return;
    }
    widget_.update(HandOver());
}

void RepaintScheduler::ShowNow() {
    if (!widget_.isVisible() || unshown_.Empty()) {
        unshown_.Clear();
        unshownBands_.Clear();
        return;
    }
    widget_.repaint(HandOver());
}

namespace {

std::int64_t AreaOf(std::span<const raster::PixelBox> strips) {
    std::int64_t area = 0;
    for (const raster::PixelBox& strip : strips) {
        area += strip.Area();
    }
    return area;
}

// Bands one under the other joined where little is wasted: fewer rectangles for
// Qt, each of which costs a clip and a copy.
std::vector<raster::PixelBox> JoinedBands(const std::vector<raster::PixelBox>& bands,
                                          std::int64_t slack) {
    std::vector<raster::PixelBox> joined;
    for (const raster::PixelBox& band : bands) {
        // Edges are inclusive, so bottom + 1 is the next row. Two 16-row bands over columns 0 to
        // 99 and 10 to 109 waste 3520 - 3200 = 320 pixels and join.
        if (!joined.empty() && joined.back().bottom + 1 == band.top) {
            const raster::PixelBox both = joined.back().United(band);
            if (both.Area() - joined.back().Area() - band.Area() <= slack) {
                joined.back() = both;
                continue;
            }
        }
        joined.push_back(band);
    }
    return joined;
}

}  // namespace

// The unshown boxes as a region for Qt, kept as boxes too until the paint.
QRegion RepaintScheduler::HandOver() {
    QRegion region;
    const auto handOver = [&](const raster::PixelBox& box) {
        const QRect rect = LogicalRect(box);
        region += rect;
        // A count of -1 means the strips did not all fit; it sticks until TakeHandedOver, while
        // the region stays complete.
        if (handed_.count >= 0 && handed_.count < HandedOver::Capacity) {
            handed_.strips[static_cast<std::size_t>(handed_.count++)] = rect;
        } else {
            handed_.count = -1;
        }
    };
    // The strips, unless the bands cover less than half as much. A crosshair's
    // move, the common case, makes no band boxes.
    if (2 * unshownBands_.Area() < AreaOf(unshown_.Boxes())) {
        for (const raster::PixelBox& box : JoinedBands(unshownBands_.Boxes(), slack_)) {
            handOver(box);
        }
    } else {
        for (const raster::PixelBox& box : unshown_.Boxes()) {
            handOver(box);
        }
    }
    unshown_.Clear();
    unshownBands_.Clear();
    // Added to, not replaced: several hand-overs may come before the record is taken.
    handed_.region += region;
    return region;
}

RepaintScheduler::HandedOver RepaintScheduler::TakeHandedOver() {
    HandedOver taken = std::exchange(handed_, HandedOver{});
    return taken;
}

QRect RepaintScheduler::LogicalRect(const raster::PixelBox& box) const {
    if (pixelRatio_ == 1.0) {
        return QRect(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
    }
    // Rounded outwards, so that no device pixel is missed: at ratio 1.5, columns 1 to 3 become
    // logical 0 to 2.
    const int left = static_cast<int>(std::floor(box.left / pixelRatio_));
    const int top = static_cast<int>(std::floor(box.top / pixelRatio_));
    const int right = static_cast<int>(std::ceil((box.right + 1) / pixelRatio_));
    const int bottom = static_cast<int>(std::ceil((box.bottom + 1) / pixelRatio_));
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace kurvix
