#pragma once

#include "model/curve_table.h"
#include "model/plot_state.h"
#include "render/plot_surface.h"
#include "render/window_text.h"

namespace kurvix {

// What every drawing routine works on: the window's one plot state with the table
// of curve values kept beside it, its plot area and the window itself.
struct PlotContext {
    PlotState& state;
    CurveTable& curves;
    PlotSurface& picture;
    WindowText& form;
};

}  // namespace kurvix
