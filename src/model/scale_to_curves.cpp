#include "model/scale_to_curves.h"

#include <cmath>
#include <cstddef>

#include "model/curves.h"

namespace kurvix {

namespace {

YRange WidenIfFlat(double lo, double hi) {
    if (lo == hi) {
        // A zero-height range would map every y to one row; widen it instead.
        return YRange{lo - 1.0, hi + 1.0};
    }
    return YRange{lo, hi};
}

}  // namespace

YRange FindYRange(const PlotState& state, CurveTable& curves, double xMin, double xMax,
                  Count stepCount) {
    if (state.YMin != 0.0 || state.YMax != 0.0) {
        return WidenIfFlat(state.YMin, state.YMax);
    }

    if (stepCount < 1) {
        // No steps to sample: the start value alone.
        const double y0 = Curve1(xMin);
        return WidenIfFlat(y0, y0);
    }
    // Curve 1 at xMin starts the range, whether or not curve 1 is visible.
    const double y0 = curves.Values(1, xMin, xMax, stepCount)[0];
    double lo = y0;
    double hi = y0;
    for (int k = 1; k <= 3; ++k) {
        if (!state.CurveVisible[static_cast<std::size_t>(k)]) {
            continue;
        }
        // The interior steps 1 .. stepCount - 1; xMax itself is not sampled.
        const std::span<const double> values = curves.Values(k, xMin, xMax, stepCount);
        for (std::size_t i = 1; i + 1 < values.size(); ++i) {
            const double y = values[i];
            // Strict on purpose: an equal value keeps the extreme. A value past the
            // 64-bit range (far out, e^(0.002 x) overflows) has no place in the
            // range, and NaN never wins.
            if (!std::isfinite(y)) {
                continue;
            }
            if (y > hi) {
                hi = y;
            }
            if (y < lo) {
                lo = y;
            }
        }
    }
    return WidenIfFlat(lo, hi);
}

bool ScaleToCurves(const PlotState& state, CurveTable& curves, ScaleTarget& target, double xMin,
                   double xMax, Count stepCount) {
    if (stepCount < 1) {
        return false;
    }
    const YRange range = FindYRange(state, curves, xMin, xMax, stepCount);
    target.Scale(xMin, range.top, xMax, range.bottom);
    return true;
}

}  // namespace kurvix
