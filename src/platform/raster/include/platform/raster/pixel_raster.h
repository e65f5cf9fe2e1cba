#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/pixel_geometry.h"

// Pen drawing straight into 32-bit pixel rows, shared by the plot area's two layers.
// Everything works in device pixels: pixel (i, j) covers [i, i + 1) x [j, j + 1).
// No anti-aliasing: every pixel is either left alone or gets exactly one write (or
// one exclusive-or) per call, so drawing the same thing twice in exclusive-or mode
// restores the pixels bit for bit.
namespace kurvix::raster {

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

// A straight line with square ends, both end points included. Returns the box of
// pixels it may have changed (clipped to the layers; empty when nothing was drawn,
// or when a copying pen found every pixel in its colour already).
PixelBox DrawLine(const Layers& layers, const Pen& pen, Segment segment);

// A filled pen.width x pen.width square centred on (x, y): the pixels whose centres
// lie in (x - w/2, x + w/2] x (y - w/2, y + w/2]. Width 1 is the pixel containing (x, y).
PixelBox DrawDot(const Layers& layers, const Pen& pen, double x, double y);

}  // namespace kurvix::raster
