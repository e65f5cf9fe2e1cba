#include "platform/plotarea/repaint_scheduler.h"

#include <QMetaObject>
#include <QWidget>

#include <cmath>
#include <utility>

namespace kurvix {

RepaintScheduler::RepaintScheduler(QWidget& widget) : widget_(widget) {}

void RepaintScheduler::LayersRemade(std::int64_t deviceArea, double pixelRatio) {
    pixelRatio_ = pixelRatio;
    unshown_.Clear();
    unshown_.SetArea(deviceArea);
}

void RepaintScheduler::NoteChanged(const raster::PixelBox& box) {
    if (!widget_.isVisible()) {
        return;
    }
    unshown_.Add(box);
    ScheduleFlush();
}

void RepaintScheduler::NoteAllChanged(const raster::PixelBox& whole) {
    if (!widget_.isVisible()) {
        return;
    }
    unshown_.Clear();
    unshown_.Add(whole);
    ScheduleFlush();
}

void RepaintScheduler::ScheduleFlush() {
    if (flushQueued_ || batchDepth_ > 0) {
        return;
    }
    flushQueued_ = true;
    QMetaObject::invokeMethod(&widget_, [this] { Flush(); }, Qt::QueuedConnection);
}

// Strip by strip; Qt merges them into one paint event.
void RepaintScheduler::Flush() {
    flushQueued_ = false;
    if (!widget_.isVisible()) {
        unshown_.Clear();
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
        return;
    }
    widget_.repaint(HandOver());
}

// The unshown boxes as a region for Qt, kept as boxes too until the paint.
QRegion RepaintScheduler::HandOver() {
    QRegion region;
    for (const raster::PixelBox& box : unshown_.Boxes()) {
        const QRect rect = LogicalRect(box);
        region += rect;
        if (handed_.count >= 0 && handed_.count < HandedOver::Capacity) {
            handed_.strips[static_cast<std::size_t>(handed_.count++)] = rect;
        } else {
            handed_.count = -1;
        }
    }
    unshown_.Clear();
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
    const int left = static_cast<int>(std::floor(box.left / pixelRatio_));
    const int top = static_cast<int>(std::floor(box.top / pixelRatio_));
    const int right = static_cast<int>(std::ceil((box.right + 1) / pixelRatio_));
    const int bottom = static_cast<int>(std::ceil((box.bottom + 1) / pixelRatio_));
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace kurvix
