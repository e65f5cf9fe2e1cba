#include "platform/raster/pixel_raster.h"

#include "platform/raster/pen_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kurvix::raster {

namespace {

// Only for values already clipped to a few pixels around the layers.
int FloorToInt(double value) {
    return static_cast<int>(std::floor(value));
}

PixelBox ClampToLayers(PixelBox box, const Layers& layers) {
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, layers.width - 1);
    box.bottom = std::min(box.bottom, layers.height - 1);
    return box;
}

template <bool Xor>
std::uint32_t PixelValue(const Pen& pen) {
    if constexpr (Xor) {
        // The alpha byte of an RGB32 pixel must stay 0xff.
        return pen.rgb & 0x00ffffffu;
    } else {
        return 0xff000000u | pen.rgb;
    }
}

// The layers as an object with the exclusive-or choice and the layer count baked in,
// so that the inner loops carry no branches for them.
template <bool Xor, bool Both>
class Writer {
public:
    Writer(const Layers& layers, const Pen& pen)
        : first_(layers.first),
          second_(layers.second),
          stride_(layers.stride),
          value_(PixelValue<Xor>(pen)) {}

    void Pixel(int x, int y) const {
        const std::ptrdiff_t at = y * stride_ + x;
        Apply(first_[at]);
        if constexpr (Both) {
            Apply(second_[at]);
        }
    }

    void Run(int x, int y, int count) const {
        const std::ptrdiff_t at = y * stride_ + x;
        RunOn(first_ + at, count);
        if constexpr (Both) {
            RunOn(second_ + at, count);
        }
    }

    void Column(int x, int top, int bottom) const {
        for (int y = top; y <= bottom; ++y) {
            Pixel(x, y);
        }
    }

    // Whether a pixel took a new value: an exclusive-or always changes one, a copy
    // only where the pixel was not the pen's colour already.
    bool Changed() const { return changed_; }

private:
    void Apply(std::uint32_t& pixel) const {
        if constexpr (Xor) {
            pixel ^= value_;
        } else {
            changed_ |= pixel != value_;
            pixel = value_;
        }
    }

    void RunOn(std::uint32_t* pixels, int count) const {
        if constexpr (Xor) {
            for (int i = 0; i < count; ++i) {
                pixels[i] ^= value_;
            }
        } else {
            if (!changed_) {
                changed_ = std::find_if(pixels, pixels + count, [this](std::uint32_t pixel) {
                               return pixel != value_;
                           }) != pixels + count;
            }
            std::fill_n(pixels, count, value_);
        }
    }

    std::uint32_t* first_;
    std::uint32_t* second_;
    std::ptrdiff_t stride_;
    std::uint32_t value_;
    mutable bool changed_ = Xor;
};

// The box a drawing may have changed, or none when it changed no pixel: a plot
// drawn again over itself then asks for no repaint.
template <typename Out>
PixelBox Report(const Out& out, const PixelBox& box) {
    return out.Changed() ? box : PixelBox{};
}

// Pen width 1: one pixel per step along the major axis, Bresenham between the
// pixels holding the two (already clipped) ends.
template <bool Xor, bool Both>
PixelBox ThinLine(const Layers& layers, const Pen& pen, const Segment& s) {
    const Writer<Xor, Both> out(layers, pen);
    int x = FloorToInt(s.x1);
    int y = FloorToInt(s.y1);
    const int xEnd = FloorToInt(s.x2);
    const int yEnd = FloorToInt(s.y2);
    const PixelBox box = ClampToLayers(
        {std::min(x, xEnd), std::min(y, yEnd), std::max(x, xEnd), std::max(y, yEnd)}, layers);
    if (box.Empty()) {
        return {};
    }
    if (!pen.dotted) {
        // The crosshair and the grid's ticks: straight runs.
        if (y == yEnd) {
            out.Run(box.left, y, box.right - box.left + 1);
            return Report(out, box);
        }
        if (x == xEnd) {
            out.Column(x, box.top, box.bottom);
            return Report(out, box);
        }
    } else if (y == yEnd || x == xEnd) {
        // The grid's lines: the same dots as the general loop below, counted from
        // the first end, without a division per pixel.
        const bool across = y == yEnd;
        const int from = across ? x : y;
        const int to = across ? xEnd : yEnd;
        const int step = from <= to ? 1 : -1;
        const int low = across ? box.left : box.top;
        const int high = across ? box.right : box.bottom;
        // Steps from the first end to the first and last pixel inside the layers.
        const int first = step > 0 ? low - from : from - high;
        const int last = step > 0 ? high - from : from - low;
        const int dotLength = std::max(1, pen.dotLength);
        const int period = (DotsOn + DotsOff) * dotLength;
        int phase = first % period;
        int at = from + step * first;
        for (int n = first; n <= last; ++n, at += step) {
            if (phase < DotsOn * dotLength) {
                if (across) {
                    out.Pixel(at, y);
                } else {
                    out.Pixel(x, at);
                }
            }
            if (++phase == period) {
                phase = 0;
            }
        }
        return Report(out, box);
    }
    const int dx = std::abs(xEnd - x);
    const int dy = -std::abs(yEnd - y);
    const int sx = x < xEnd ? 1 : -1;
    const int sy = y < yEnd ? 1 : -1;
    const int dotLength = std::max(1, pen.dotLength);
    int err = dx + dy;
    for (int step = 0;; ++step) {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(layers.width) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(layers.height) &&
            (!pen.dotted || DotOn(step, dotLength))) {
            out.Pixel(x, y);
        }
        if (x == xEnd && y == yEnd) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return Report(out, box);
}

// Wider pens: the segment swept by a w x w square, a convex hexagon, filled one
// row span at a time, so that every covered pixel is written exactly once.
template <bool Xor, bool Both>
PixelBox WideLine(const Layers& layers, const Pen& pen, const Segment& s) {
    const Writer<Xor, Both> out(layers, pen);
    const double half = pen.width / 2.0;
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const int rowFirst = std::max(0, FloorToInt(std::min(s.y1, s.y2) - half + 0.5));
    const int rowLast = std::min(layers.height - 1, FloorToInt(std::max(s.y1, s.y2) + half - 0.5));

    // Dotted wide pens measure the pattern along the line from the first end.
    const double length = std::hypot(dx, dy);
    const double ux = length > 0.0 ? dx / length : 0.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    const int dotLength = std::max(1, pen.dotLength);

    PixelBox box{layers.width, rowFirst, -1, rowLast};
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double yc = row + 0.5;
        double tLow = 0.0;
        double tHigh = 1.0;
        if (dy != 0.0) {
            double ta = (yc - half - s.y1) / dy;
            double tb = (yc + half - s.y1) / dy;
            if (ta > tb) {
                std::swap(ta, tb);
            }
            tLow = std::max(tLow, ta);
            tHigh = std::min(tHigh, tb);
            if (tLow > tHigh) {
                continue;
            }
        }
        const double xa = s.x1 + tLow * dx;
        const double xb = s.x1 + tHigh * dx;
        const int first = std::max(0, FloorToInt(std::min(xa, xb) - half + 0.5));
        const int last = std::min(layers.width - 1, FloorToInt(std::max(xa, xb) + half - 0.5));
        if (first > last) {
            continue;
        }
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last);
        if (!pen.dotted) {
            out.Run(first, row, last - first + 1);
            continue;
        }
        for (int x = first; x <= last; ++x) {
            // Measured so that the first end's pixel lies in the middle of the first
            // dot; negative only inside the first end's cap.
            const double along = (x + 0.5 - s.x1) * ux + (yc - s.y1) * uy + dotLength / 2.0;
            const int dot = FloorToInt(along / dotLength);
            constexpr int Period = DotsOn + DotsOff;
            if ((dot % Period + Period) % Period < DotsOn) {
                out.Pixel(x, row);
            }
        }
    }
    return box.Empty() ? PixelBox{} : Report(out, box);
}

template <bool Xor, bool Both>
PixelBox LineWith(const Layers& layers, const Pen& pen, const Segment& s) {
    return pen.width <= 1 ? ThinLine<Xor, Both>(layers, pen, s)
                          : WideLine<Xor, Both>(layers, pen, s);
}

template <bool Xor, bool Both>
PixelBox DotWith(const Layers& layers, const Pen& pen, const PixelBox& box) {
    const Writer<Xor, Both> out(layers, pen);
    for (int row = box.top; row <= box.bottom; ++row) {
        out.Run(box.left, row, box.right - box.left + 1);
    }
    return Report(out, box);
}

bool Usable(const Layers& layers) {
    return layers.first != nullptr && layers.width > 0 && layers.height > 0;
}

}  // namespace

PixelBox DrawLine(const Layers& layers, const Pen& pen, Segment segment) {
    if (!Usable(layers)) {
        return {};
    }
    const int width = std::max(1, pen.width);
    // Wide enough that the clipped ends' caps and pixels lie outside the layers.
    const double margin = width + 1.0;
    if (!ClipSegment(segment, -margin, -margin, layers.width + margin, layers.height + margin)) {
        return {};
    }
    Pen used = pen;
    used.width = width;
    const bool both = layers.second != nullptr;
    if (pen.exclusiveOr) {
        return both ? LineWith<true, true>(layers, used, segment)
                    : LineWith<true, false>(layers, used, segment);
    }
    return both ? LineWith<false, true>(layers, used, segment)
                : LineWith<false, false>(layers, used, segment);
}

PixelBox DrawDot(const Layers& layers, const Pen& pen, double x, double y) {
    if (!Usable(layers)) {
        return {};
    }
    const int width = std::max(1, pen.width);
    const double left = x - width / 2.0 + 0.5;
    const double top = y - width / 2.0 + 0.5;
    // Also rejects NaN and infinities before any conversion to int.
    const double far = width + 1.0;
    if (!(left > -far && left < layers.width + far && top > -far && top < layers.height + far)) {
        return {};
    }
    const int column = FloorToInt(left);
    const int row = FloorToInt(top);
    const PixelBox box = ClampToLayers({column, row, column + width - 1, row + width - 1}, layers);
    if (box.Empty()) {
        return {};
    }
    const bool both = layers.second != nullptr;
    if (pen.exclusiveOr) {
        return both ? DotWith<true, true>(layers, pen, box)
                    : DotWith<true, false>(layers, pen, box);
    }
    return both ? DotWith<false, true>(layers, pen, box) : DotWith<false, false>(layers, pen, box);
}

}  // namespace kurvix::raster
