#pragma once

// What "Plotta" should put in the plot area, computed from the curve functions,
// the sample sets and the scale the area reports; and the sample dots found in a
// picture of it.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "window_driver.h"

namespace window_test {

// The pixels of a plot area of width w and height h after "Plotta", computed from
// the curve functions, the sample sets and the scale the area reports.
class ExpectedPlot {
public:
    ExpectedPlot(const kurvix::PlotState& state, const Scale& scale, int w, int h)
        : state_(state), scale_(scale), w_(w), h_(h), dx_(4.0 / w) {}

    int Width() const { return w_; }
    int Height() const { return h_; }

    // Row (as a pixel position) of point i of curve k. A position a float's
    // rounding leaves just short of a pixel boundary belongs on the boundary, as
    // the plot area draws it: the curve's lowest point then lies on the bottom
    // edge, just outside the area.
    double PointRow(int curve, int i) const {
        const double row = scale_.PixelY(kurvix::CurveValue(curve, dx_ * i), h_);
        return std::ceil(row) - row < 1.0 / 1024.0 ? std::ceil(row) : row;
    }
    // Curve 1 has a point at every step up to the right edge, curve 2 stops one
    // step short.
    int LastPoint(int curve) const { return curve == 1 ? w_ : w_ - 1; }

    // The rows the curve's points next to column c span, as whole pixels; empty
    // when the curve has no point there.
    std::optional<std::pair<int, int>> CoreRows(int curve, int column) const {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (int i = column - 1; i <= column + 1; ++i) {
            if (i < 0 || i > LastPoint(curve)) {
                continue;
            }
            lo = std::min(lo, PointRow(curve, i));
            hi = std::max(hi, PointRow(curve, i));
        }
        if (lo > hi) {
            return std::nullopt;
        }
        return std::make_pair(static_cast<int>(std::floor(lo)), static_cast<int>(std::floor(hi)));
    }

    // Within two rows of where the curve runs through the column (line joins).
    bool NearCurve(int curve, int column, int row) const {
        const auto rows = CoreRows(curve, column);
        return rows && row >= rows->first - 2 && row <= rows->second + 2;
    }

    // The 4 x 4 block a sample dot should cover: centred on the sample's position.
    QRect NominalDot(const kurvix::SamplePoint& point) const {
        const double px = scale_.PixelX(point.x, w_);
        const double py = scale_.PixelY(point.y, h_);
        return QRect(static_cast<int>(std::floor(px - 1.5)), static_cast<int>(std::floor(py - 1.5)),
                     4, 4);
    }

    const kurvix::SampleSet& Samples(int set) const {
        return set == 1 ? state_.Samples1 : state_.Samples2;
    }
    int SampleCount(int set) const { return state_.SampleCount[static_cast<std::size_t>(set)]; }

private:
    const kurvix::PlotState& state_;
    Scale scale_;
    int w_;
    int h_;
    double dx_;
};

// The dot blocks found in the image: each sample's 4 x 4 block, within a pixel of
// its centred place, where the most pixels have the set's colour.
struct DotBlocks {
    std::vector<QRect> blocks[3];

    bool Covers(int set, QPoint p) const {
        for (const QRect& block : blocks[set]) {
            if (block.contains(p)) {
                return true;
            }
        }
        return false;
    }
};

inline DotBlocks FindDots(const QImage& image, const ExpectedPlot& plot) {
    DotBlocks found;
    const QRgb colours[3] = {0, Red, Green};
    for (int set = 1; set <= 2; ++set) {
        for (int i = 1; i <= plot.SampleCount(set); ++i) {
            const QRect nominal = plot.NominalDot(plot.Samples(set)[static_cast<std::size_t>(i)]);
            QRect best = nominal;
            int bestCount = -1;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const QRect candidate = nominal.translated(ox, oy);
                    int count = 0;
                    for (int y = candidate.top(); y <= candidate.bottom(); ++y) {
                        for (int x = candidate.left(); x <= candidate.right(); ++x) {
                            if (image.rect().contains(x, y) && At(image, x, y) == colours[set]) {
                                ++count;
                            }
                        }
                    }
                    // Ties go to the centred place.
                    if (count > bestCount || (count == bestCount && candidate == nominal)) {
                        best = candidate;
                        bestCount = count;
                    }
                }
            }
            found.blocks[set].push_back(best);
        }
    }
    return found;
}

// Where a pixel of the given colour may be: on its curve or in one of its dots.
inline bool Explained(const ExpectedPlot& plot, const DotBlocks& dots, QRgb colour, QPoint p) {
    const int set = colour == Red ? 1 : 2;
    return plot.NearCurve(set, p.x(), p.y()) || dots.Covers(set, p);
}

}  // namespace window_test
