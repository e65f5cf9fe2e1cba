#pragma once

#include "render/plot_context.h"

namespace kurvix {

// Prints XDivisions numbers under the plot area and YDivisions numbers left of it,
// read back from its current scale, and raises MaxYLabelWidth to the widest y label.
void DrawTickLabels(PlotContext& context);

}  // namespace kurvix
