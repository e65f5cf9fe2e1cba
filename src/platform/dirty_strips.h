#pragma once

#include <array>
#include <span>

#include "platform/pixel_raster.h"

namespace kurvix {

// A short list of pixel boxes that together cover everything drawn since the last
// Clear(), kept small without allocating: a new box joins a neighbour when their
// union wastes little area (adjacent crosshair strips, the segments of one curve),
// and once the list is full it joins the box it enlarges least.
class DirtyStrips {
public:
    static constexpr int kCapacity = 32;

    void Add(const raster::PixelBox& box);
    void Clear() { count_ = 0; }
    bool Empty() const { return count_ == 0; }
    std::span<const raster::PixelBox> Boxes() const {
        return std::span<const raster::PixelBox>(boxes_.data(), static_cast<std::size_t>(count_));
    }
    raster::PixelBox Bounds() const;

private:
    std::array<raster::PixelBox, kCapacity> boxes_{};
    int count_ = 0;
    int lastTouched_ = 0;
};

}  // namespace kurvix
