#include "model/scale_to_curves.h"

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

YRange FindYRange(const PlotState& state, double xMin, double xMax, Count stepCount) {
    if (state.YMin != 0.0 || state.YMax != 0.0) {
        return WidenIfFlat(state.YMin, state.YMax);
    }

    const double dx = (xMax - xMin) / static_cast<double>(stepCount);
    const double y0 = Curve1(xMin);
    double lo = y0;
    double hi = y0;
    for (int k = 1; k <= 3; ++k) {
        if (!state.CurveVisible[static_cast<std::size_t>(k)]) {
            continue;
        }
        for (int i = 1; i <= stepCount - 1; ++i) {
            const double x = xMin + dx * static_cast<double>(i);
            const double y = CurveValue(k, x);
            // Strict on purpose: an equal value keeps the extreme; NaN never wins.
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

bool ScaleToCurves(const PlotState& state, ScaleTarget& target, double xMin, double xMax,
                   Count stepCount) {
    if (stepCount < 1) {
        return false;
    }
    const YRange range = FindYRange(state, xMin, xMax, stepCount);
    target.Scale(xMin, range.top, xMax, range.bottom);
    return true;
}

}  // namespace kurvix
