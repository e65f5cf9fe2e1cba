/*
 * Tracks the drawn columns for each band of 16 rows. Add clips a box to the image and widens the
 * span of each band it touches; Area and Boxes read the spans back. Reset must set the size first,
 * because until then every box is clipped away.
 */
#include "platform/raster/ink_bands.h"

#include <algorithm>

namespace kurvix {

void InkBands::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up: 100 rows make 7 bands, the last with 4 rows.
    bands_.assign(static_cast<std::size_t>((height_ + kBandRows - 1) / kBandRows), Span{});
    any_ = false;
}

void InkBands::Clear() {
    // The flag spares refilling spans that are already empty.
    if (any_) {
        std::fill(bands_.begin(), bands_.end(), Span{});
        any_ = false;
    }
}

void InkBands::MarkAll() {
    Add(raster::PixelBox{0, 0, width_ - 1, height_ - 1});
}

void InkBands::Add(const raster::PixelBox& box) {
    const int left = std::max(box.left, 0);
    const int right = std::min(box.right, width_ - 1);
    const int top = std::max(box.top, 0);
    const int bottom = std::min(box.bottom, height_ - 1);
    if (left > right || top > bottom) {
        return;
    }
    any_ = true;
    for (int band = top / kBandRows; band <= bottom / kBandRows; ++band) {
        Span& span = bands_[static_cast<std::size_t>(band)];
        // An empty span is replaced, not widened: its left of 0 would otherwise stretch the new
        // span to the image's edge.
        if (span.left > span.right) {
            span = Span{left, right};
        } else {
            span.left = std::min(span.left, left);
            span.right = std::max(span.right, right);
        }
    }
}

std::int64_t InkBands::Area() const {
    std::int64_t area = 0;
    if (!any_) {
        return area;
    }
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        const Span& span = bands_[band];
        if (span.left <= span.right) {
            const int top = static_cast<int>(band) * kBandRows;
            // The last band may be cut short by the image's height.
            area += std::int64_t{span.right - span.left + 1} *
                    (std::min(top + kBandRows, height_) - top);
        }
    }
    return area;
}

std::vector<raster::PixelBox> InkBands::Boxes() const {
    std::vector<raster::PixelBox> boxes;
    if (!any_) {
        return boxes;
    }
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        const Span& span = bands_[band];
        if (span.left > span.right) {
            continue;
        }
        const int top = static_cast<int>(band) * kBandRows;
        boxes.push_back({span.left, top, span.right, std::min(top + kBandRows, height_) - 1});
    }
    return boxes;
}

}  // namespace kurvix
