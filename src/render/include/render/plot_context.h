#pragma once

#include "model/curve_table.h"
#include "model/plot_state.h"
#include "render/plot_surface.h"
#include "render/window_text.h"

namespace kurvix {

// Where a zoomed view's coordinates are measured from. The plot area takes
// 32-bit floats, which near x = 3 are 2.4e-7 apart: a view narrower than that
// would be drawn in steps. So positions go to the surface relative to the view's
// centre, where floats are fine, and the labels print the origin plus the
// position, with as many decimals as neighbouring labels need. The default view
// is measured from (0, 0) with the two decimals of "0.00".
struct ViewFrame {
    double originX = 0.0;
    double originY = 0.0;
    int labelDecimals = 2;

    bool IsPlain() const { return originX == 0.0 && originY == 0.0 && labelDecimals == 2; }
};

// What every drawing routine works on: the window's one plot state with the table
// of curve values kept beside it, its plot area and the window itself, and the
// frame of the view drawn.
struct PlotContext {
    PlotState& state;
    CurveTable& curves;
    PlotSurface& picture;
    WindowText& form;
    ViewFrame frame{};
};

}  // namespace kurvix
