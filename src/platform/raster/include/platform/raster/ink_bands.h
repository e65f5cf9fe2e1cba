#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/pixel_geometry.h"

namespace kurvix {

// Where an image may hold anything but its background, row band by row band: the
// rows in bands of a few, each with the span of columns drawn on in it. Curves
// across the whole width touch every band, but each band only where they pass,
// so whitening the spans again is much less than the whole image.
class InkBands {
public:
    static constexpr int kBandRows = 16;

    // No ink, over an image of this size.
    void Reset(int width, int height);
    void Clear();
    // The whole image, as after pixels of unknown origin.
    void MarkAll();
    void Add(const raster::PixelBox& box);

    bool Empty() const { return !any_; }
    // The pixels the spans cover, counted without making the boxes.
    std::int64_t Area() const;
    // The spans as boxes, band by band from the top; empty bands left out.
    std::vector<raster::PixelBox> Boxes() const;

private:
    struct Span {
        int left = 0;
        int right = -1;
    };
    std::vector<Span> bands_;
    int width_ = 0;
    int height_ = 0;
    bool any_ = false;
};

}  // namespace kurvix
