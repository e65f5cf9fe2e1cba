#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/raster/pixel_raster.h"

namespace kurvix {

// A short list of pixel boxes that together cover everything drawn since the last
// Clear(), kept small without allocating: a new box joins a neighbour when their
// union wastes little area (adjacent crosshair strips, the segments of one curve, a
// row of tick marks), and once the list is full it joins the box it enlarges least.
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

    // The area the boxes lie in. Each box costs a repaint rectangle, and Qt's set-up
    // for one (a clip intersected with the whole region, a blit) takes as long as
    // copying a few thousand pixels; so a join may waste up to 1/256 of the area
    // (a full list at most an eighth of a full copy), and never less than this:
    static constexpr std::int64_t kMinimumSlack = 1024;
    void SetArea(std::int64_t pixels);

private:
    std::array<raster::PixelBox, kCapacity> boxes_{};
    int count_ = 0;
    int lastTouched_ = 0;
    std::int64_t slack_ = kMinimumSlack;
};

}  // namespace kurvix
