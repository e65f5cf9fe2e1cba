#include "render/plot_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

namespace kurvix {

namespace {

// False for NaN, infinities and values too large for a float.
bool FitsFloat(double value) {
    return std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The surface takes 32-bit floats; a point that has none cannot be drawn.
bool ToSurfacePoint(double x, double y, float& fx, float& fy) {
    if (!FitsFloat(x) || !FitsFloat(y)) {
        return false;
    }
    fx = static_cast<float>(x);
    fy = static_cast<float>(y);
    return true;
}

int ClampedSampleCount(const PlotState& state, int set) {
    return std::clamp<int>(state.SampleCount[static_cast<std::size_t>(set)], 0, MaxSamples);
}

void PlotSamples(PlotSurface& picture, const SampleSet& samples, int count,
                 const ViewFrame& frame) {
    for (int i = 1; i <= count; ++i) {
        const SamplePoint& point = samples[static_cast<std::size_t>(i)];
        float fx = 0.0f;
        float fy = 0.0f;
        if (ToSurfacePoint(point.x - frame.originX, point.y - frame.originY, fx, fy)) {
            picture.PSet(fx, fy);
        }
    }
}

// One polyline from xMin over `segments` steps of dx, through the curve's values at
// those steps. A point that cannot be drawn lifts the pen: no segment goes into or
// out of it, and the line starts again at the next drawable point.
void PlotCurve(PlotSurface& picture, std::span<const double> values, double xMin, double dx,
               int segments, const ViewFrame& frame) {
    float fx = 0.0f;
    float fy = 0.0f;
    bool penDown = ToSurfacePoint(xMin - frame.originX, values[0] - frame.originY, fx, fy);
    if (penDown) {
        picture.SetCurrentPoint(fx, fy);
    }
    for (int i = 1; i <= segments; ++i) {
        const double x = xMin + dx * static_cast<double>(i);
        if (!ToSurfacePoint(x - frame.originX, values[static_cast<std::size_t>(i)] - frame.originY,
                            fx, fy)) {
            penDown = false;
        } else if (penDown) {
            picture.LineTo(fx, fy);
        } else {
            picture.SetCurrentPoint(fx, fy);
            penDown = true;
        }
    }
}

}  // namespace

void PlotCurves(PlotContext& context, double xMin, double xMax, Count stepCount) {
    if (stepCount < 1) {
        return;
    }
    const PlotState& state = context.state;
    PlotSurface& picture = context.picture;

    picture.SetAutoRedraw(true);

    picture.SetForeColor(state.CurveColor[1]);
    picture.SetDrawWidth(4);
    PlotSamples(picture, state.Samples1, ClampedSampleCount(state, 1), context.frame);

    picture.SetForeColor(state.CurveColor[2]);
    PlotSamples(picture, state.Samples2, ClampedSampleCount(state, 2), context.frame);

    const double dx = (xMax - xMin) / static_cast<double>(stepCount);
    picture.SetDrawWidth(1);

    // Curve 1 reaches xMax; curves 2 and 3 stop one step short of it.
    for (int curve = 1; curve <= 3; ++curve) {
        if (!state.CurveVisible[static_cast<std::size_t>(curve)]) {
            continue;
        }
        picture.SetForeColor(state.CurveColor[static_cast<std::size_t>(curve)]);
        const int segments = curve == 1 ? stepCount : stepCount - 1;
        PlotCurve(picture, context.curves.Values(curve, xMin, xMax, stepCount), xMin, dx, segments,
                  context.frame);
    }
}

}  // namespace kurvix
