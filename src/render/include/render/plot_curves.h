#pragma once

#include "render/plot_context.h"

namespace kurvix {

// Draws the two sample sets as dots DrawWidth 4 wide, then every visible curve as a
// polyline of one segment per x step, into the plot area's persistent layer.
// Curve 1 takes stepCount segments, curves 2 and 3 stepCount - 1. A point whose y
// is not finite breaks the polyline. Does nothing when stepCount < 1.
void PlotCurves(PlotContext& context, double xMin, double xMax, Count stepCount);

}  // namespace kurvix
