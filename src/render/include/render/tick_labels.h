#pragma once

#include "render/plot_context.h"

namespace kurvix {

// Prints XDivisions numbers under the plot area and YDivisions numbers left of it,
// read back from its current scale, and raises MaxYLabelWidth to the widest y label.
void DrawTickLabels(PlotContext& context);

// Where the widest of the y labels DrawTickLabels prints for the current scale
// and font starts, in twips; with no y labels, the plot area's left edge.
double YLabelsLeft(const PlotContext& context);

}  // namespace kurvix
