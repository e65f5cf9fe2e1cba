#pragma once

#include "render/plot_context.h"

namespace kurvix {

// Prints the y title as a column of single characters left of the y labels, the
// x title under the x labels and the graph title, 1.5 times larger, above the plot
// area. Leaves the window's font size as it found it.
void DrawTitles(PlotContext& context);

}  // namespace kurvix
