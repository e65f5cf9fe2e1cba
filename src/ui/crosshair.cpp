/*
 * Draws full-span lines crossing at (x, y) in the caller's draw mode; under exclusive-or, an
 * identical second call erases them.
 */
#include "ui/crosshair.h"

namespace kurvix {

void DrawCrosshair(PlotSurface& plotArea, float x, float y) {
    const float left = plotArea.ScaleLeft();
    const float top = plotArea.ScaleTop();
    plotArea.Line(x, top, x, top + plotArea.ScaleHeight());
    plotArea.Line(left, y, left + plotArea.ScaleWidth(), y);
}

}  // namespace kurvix
