#pragma once

#include "render/plot_surface.h"

namespace kurvix {

// One crosshair through (x, y): the vertical line first, then the horizontal one,
// each across the whole plot area, with the pen as it is. Drawn twice with an
// exclusive-or pen it leaves the picture as it was.
void DrawCrosshair(PlotSurface& plotArea, float x, float y);

}  // namespace kurvix
