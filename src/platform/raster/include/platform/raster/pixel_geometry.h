#pragma once

#include <cstdint>

// Whole-pixel boxes and segments in device pixels: pixel (i, j) covers
// [i, i + 1) x [j, j + 1).
namespace kurvix::raster {

// A box of whole pixels, both edges inclusive; empty when right < left.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool Empty() const { return right < left || bottom < top; }
    std::int64_t Area() const {
        return Empty() ? 0 : std::int64_t{right - left + 1} * std::int64_t{bottom - top + 1};
    }
    PixelBox United(const PixelBox& other) const;
    bool Contains(const PixelBox& other) const;
};

struct Segment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// Cuts the segment down to the closed box [left, right] x [top, bottom]. False when
// nothing of it lies inside or an end is NaN. Infinite or astronomically large ends
// are treated as very far points in the same direction, so the arithmetic stays finite.
bool ClipSegment(Segment& segment, double left, double top, double right, double bottom);

}  // namespace kurvix::raster
