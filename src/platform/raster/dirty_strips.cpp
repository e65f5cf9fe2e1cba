/*
 * Keeps the changed boxes in a fixed array, merging as they arrive. Add tries the box touched
 * last, then the first one that merges cheaply, then a free slot, and only with the array full the
 * box that grows least. Merged boxes are not compared with each other again, so they may overlap.
 */
#include "platform/raster/dirty_strips.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kurvix {

namespace {

// Worth one box: the union costs at most a quarter more than the two apart plus the
// slack.
bool WorthMerging(const raster::PixelBox& a, const raster::PixelBox& b, std::int64_t slack) {
    // A 1000 x 1 line and a 1 x 1000 line crossing it cover 2000 pixels apart; their union of
    // 1000000 far exceeds 2000 + 500 + 1024, so they stay separate.
    const std::int64_t apart = a.Area() + b.Area();
    return a.United(b).Area() <= apart + apart / 4 + slack;
}

}  // namespace

void DirtyStrips::Add(const raster::PixelBox& box) {
    if (box.Empty()) {
        return;
    }
    // Drawing comes in runs (one curve, one crosshair line), so try the last box first.
    if (count_ > 0) {
        // Clear leaves lastTouched_ stale, but the first box added after it takes slot 0 and sets
        // it again.
        raster::PixelBox& last = boxes_[static_cast<std::size_t>(lastTouched_)];
        if (last.Contains(box)) {
            return;
        }
        if (WorthMerging(last, box, slack_)) {
            last = last.United(box);
            return;
        }
    }
    for (int i = 0; i < count_; ++i) {
        raster::PixelBox& other = boxes_[static_cast<std::size_t>(i)];
        if (WorthMerging(other, box, slack_)) {
            other = other.United(box);
            lastTouched_ = i;
            return;
        }
    }
    if (count_ < kCapacity) {
        boxes_[static_cast<std::size_t>(count_)] = box;
        lastTouched_ = count_;
        ++count_;
        return;
    }
    int best = 0;
    std::int64_t bestGrowth = std::numeric_limits<std::int64_t>::max();
    for (int i = 0; i < count_; ++i) {
        const raster::PixelBox& other = boxes_[static_cast<std::size_t>(i)];
        const std::int64_t growth = other.United(box).Area() - other.Area();
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    raster::PixelBox& chosen = boxes_[static_cast<std::size_t>(best)];
    chosen = chosen.United(box);
    lastTouched_ = best;
}

void DirtyStrips::SetArea(std::int64_t pixels) {
    slack_ = std::max(kMinimumSlack, pixels / 256);
}

raster::PixelBox DirtyStrips::Bounds() const {
    // Starts empty, and United on an empty box returns the other.
    raster::PixelBox bounds;
    for (const raster::PixelBox& box : Boxes()) {
        bounds = bounds.United(box);
    }
    return bounds;
}

}  // namespace kurvix
