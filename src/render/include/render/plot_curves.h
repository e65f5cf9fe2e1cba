#pragma once

#include <span>

#include "model/series.h"
#include "render/plot_context.h"

namespace kurvix {

// Draws the series in order into the plot area's persistent layer: a line as a
// polyline through its values, one segment per x step of dx = (xMax - xMin) /
// stepCount from xMin, as many as the series has; points as dots DrawWidth 4 wide.
// A value that is not finite breaks the polyline. The pen is left 1 wide. Does
// nothing when stepCount < 1.
void PlotSeries(PlotContext& context, std::span<const SeriesToDraw> series, double xMin,
                double xMax, Count stepCount);

// The built-in content through PlotSeries: the two sample sets as dots, then every
// visible curve as a polyline of one segment per x step. Curve 1 takes stepCount
// segments, curves 2 and 3 stepCount - 1.
void PlotCurves(PlotContext& context, double xMin, double xMax, Count stepCount);

}  // namespace kurvix
