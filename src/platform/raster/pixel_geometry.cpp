#include "platform/raster/pixel_geometry.h"

#include <algorithm>
#include <cmath>

namespace kurvix::raster {

PixelBox PixelBox::United(const PixelBox& other) const {
    if (Empty()) {
        return other;
    }
    if (other.Empty()) {
        return *this;
    }
    return PixelBox{std::min(left, other.left), std::min(top, other.top),
                    std::max(right, other.right), std::max(bottom, other.bottom)};
}

bool PixelBox::Contains(const PixelBox& other) const {
    return other.Empty() || (!Empty() && other.left >= left && other.right <= right &&
                             other.top >= top && other.bottom <= bottom);
}

bool ClipSegment(Segment& segment, double left, double top, double right, double bottom) {
    if (std::isnan(segment.x1) || std::isnan(segment.y1) || std::isnan(segment.x2) ||
        std::isnan(segment.y2)) {
        return false;
    }
    // Beyond this an end counts as infinitely far. It keeps every product below
    // finite: the squares stay under 1e300.
    constexpr double kFar = 1e150;
    double x1 = std::clamp(segment.x1, -kFar, kFar);
    double y1 = std::clamp(segment.y1, -kFar, kFar);
    double x2 = std::clamp(segment.x2, -kFar, kFar);
    double y2 = std::clamp(segment.y2, -kFar, kFar);
    // Most segments of a curve lie wholly inside.
    if (x1 >= left && x1 <= right && x2 >= left && x2 <= right && y1 >= top && y1 <= bottom &&
        y2 >= top && y2 <= bottom) {
        segment = Segment{x1, y1, x2, y2};
        return true;
    }

    // The line as y * dx = x * dy + k. Intersections come from this fixed equation,
    // not from a parameter along the segment: with ends at 1e30 a parameter cannot
    // resolve a pixel, the equation can. k = y1 * x2 - x1 * y2 without cancellation
    // (Kahan's difference of products).
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double product = x1 * y2;
    const double productError = std::fma(-x1, y2, product);
    const double k = std::fma(y1, x2, -product) + productError;

    enum : unsigned { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
    const auto outside = [&](double x, double y) {
        unsigned code = 0;
        if (x < left) {
            code |= kLeft;
        } else if (x > right) {
            code |= kRight;
        }
        if (y < top) {
            code |= kTop;
        } else if (y > bottom) {
            code |= kBottom;
        }
        return code;
    };
    unsigned code1 = outside(x1, y1);
    unsigned code2 = outside(x2, y2);
    // Cohen-Sutherland: each step puts an outside end onto an edge it lies beyond.
    // Four steps suffice; rounding at a corner may ask for a few more.
    for (int step = 0; step < 8; ++step) {
        if ((code1 | code2) == 0) {
            // NaN would also pass the box test above.
            if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
                return false;
            }
            segment = Segment{x1, y1, x2, y2};
            return true;
        }
        if ((code1 & code2) != 0) {
            return false;
        }
        const bool first = code1 != 0;
        double& x = first ? x1 : x2;
        double& y = first ? y1 : y2;
        unsigned& code = first ? code1 : code2;
        // The other end lies across the chosen edge, so the divisor is not zero,
        // except for a line along the edge that rounding put just outside.
        if ((code & (kLeft | kRight)) != 0 ? dx == 0.0 : dy == 0.0) {
            return false;
        }
        if ((code & kLeft) != 0) {
            x = left;
            y = dy == 0.0 ? y : std::clamp((left * dy + k) / dx, top - 1.0, bottom + 1.0);
        } else if ((code & kRight) != 0) {
            x = right;
            y = dy == 0.0 ? y : std::clamp((right * dy + k) / dx, top - 1.0, bottom + 1.0);
        } else if ((code & kTop) != 0) {
            y = top;
            // A vertical segment keeps its x exactly: through the equation it may
            // come out an ulp off, and a whole x would fall into the column before.
            x = dx == 0.0 ? x : std::clamp((top * dx - k) / dy, left - 1.0, right + 1.0);
        } else {
            y = bottom;
            x = dx == 0.0 ? x : std::clamp((bottom * dx - k) / dy, left - 1.0, right + 1.0);
        }
        code = outside(x, y);
    }
    return false;
}

}  // namespace kurvix::raster
