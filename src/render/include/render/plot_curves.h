#pragma once

#include <span>

#include "model/series.h"
#include "render/plot_context.h"

namespace kurvix {

// Draws the series in order into the plot area's persistent layer. A sampled
// series' points are its values at the x steps of dx = (xMax - xMin) / stepCount
// from xMin, as many steps as it has segments; stored points are themselves, in
// their order. A line is a polyline through the points, broken where one is not
// finite; dots are DrawWidth 4 wide; "both" draws the line, then the dots. The pen
// is left 1 wide. Does nothing when stepCount < 1.
void PlotSeries(PlotContext& context, std::span<const SeriesToDraw> series, double xMin,
                double xMax, Count stepCount);

// The built-in content through PlotSeries: the two sample sets as dots, then every
// visible curve as a polyline of one segment per x step. Curve 1 takes stepCount
// segments, curves 2 and 3 stepCount - 1.
void PlotCurves(PlotContext& context, double xMin, double xMax, Count stepCount);

}  // namespace kurvix
