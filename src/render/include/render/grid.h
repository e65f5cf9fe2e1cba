#pragma once

#include "render/plot_context.h"

namespace kurvix {

// Dotted grid lines at the label positions and solid minor tick marks along the
// bottom and left edges, on the plot area's screen layer only (leaves AutoRedraw
// false).
void DrawGrid(PlotContext& context);

}  // namespace kurvix
