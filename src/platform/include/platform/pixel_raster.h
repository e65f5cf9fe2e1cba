#pragma once

#include <cstddef>
#include <cstdint>

// Pen drawing straight into 32-bit pixel rows, shared by the plot area's two layers.
// Everything works in device pixels: pixel (i, j) covers [i, i + 1) x [j, j + 1).
// No anti-aliasing: every pixel is either left alone or gets exactly one write (or
// one exclusive-or) per call, so drawing the same thing twice in exclusive-or mode
// restores the pixels bit for bit.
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

// One or two images of the same geometry drawn with the same pen in one pass.
struct Layers {
    std::uint32_t* first = nullptr;
    std::uint32_t* second = nullptr;  // may be null
    std::ptrdiff_t stride = 0;        // pixels from one row to the next
    int width = 0;
    int height = 0;
};

struct Pen {
    std::uint32_t rgb = 0;  // 0x00RRGGBB
    bool exclusiveOr = false;
    int width = 1;  // pixels, at least 1
    // Dotted: one dot on, two off, each dotLength pixels long.
    bool dotted = false;
    int dotLength = 1;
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

// A straight line with square ends, both end points included. Returns the box of
// pixels it may have changed (clipped to the layers; empty when nothing was drawn).
PixelBox DrawLine(const Layers& layers, const Pen& pen, Segment segment);

// A filled pen.width x pen.width square centred on (x, y): the pixels whose centres
// lie in (x - w/2, x + w/2] x (y - w/2, y + w/2]. Width 1 is the pixel containing (x, y).
PixelBox DrawDot(const Layers& layers, const Pen& pen, double x, double y);

}  // namespace kurvix::raster
