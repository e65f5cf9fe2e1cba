#pragma once

#include "model/plot_state.h"
#include "render/plot_surface.h"
#include "render/window_text.h"

namespace kurvix {

// What every drawing routine works on: the window's one plot state, its plot area
// and the window itself.
struct PlotContext {
    PlotState& state;
    PlotSurface& picture;
    WindowText& form;
};

}  // namespace kurvix
