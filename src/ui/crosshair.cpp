#include "ui/crosshair.h"

namespace kurvix {

void DrawCrosshair(PlotSurface& picture, float x, float y) {
    const float left = picture.ScaleLeft();
    const float top = picture.ScaleTop();
    picture.Line(x, top, x, top + picture.ScaleHeight());
    picture.Line(left, y, left + picture.ScaleWidth(), y);
}

}  // namespace kurvix
