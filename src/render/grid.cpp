#include "render/grid.h"

#include <cmath>

namespace kurvix {

namespace {

// Minor tick marks per grid interval.
constexpr int TicksPerInterval = 5;

}  // namespace

void DrawGrid(PlotContext& context) {
    const PlotState& state = context.state;
    PlotSurface& plotArea = context.plotArea;

    // Screen layer only: a repaint removes the grid and leaves the curves intact.
    plotArea.SetAutoRedraw(false);

    const float left = plotArea.ScaleLeft();
    const float top = plotArea.ScaleTop();
    const float width = plotArea.ScaleWidth();
    const float height = plotArea.ScaleHeight();
    const float right = left + width;
    const float bottom = top + height;

    // Fewer than two positions give no interval: that direction is skipped.
    const int xIntervals = state.XDivisions - 1;
    const int yIntervals = state.YDivisions - 1;
    const bool vertical = xIntervals >= 1;
    const bool horizontal = yIntervals >= 1;
    const float sx = vertical ? width / static_cast<float>(xIntervals) : 0.0f;
    const float sy = horizontal ? height / static_cast<float>(yIntervals) : 0.0f;
    const float mx = sx / TicksPerInterval;
    const float my = sy / TicksPerInterval;
    const float tx = std::fabs(width) / 50.0f;
    const float ty = std::fabs(height) / 50.0f;

    plotArea.SetDrawStyle(DrawStyle::Dotted);
    plotArea.SetForeColor(state.GridColor);
    if (vertical) {
        for (int k = 1; k <= xIntervals; ++k) {
            const float x = left + sx * static_cast<float>(k);
            plotArea.Line(x, top, x, bottom);
        }
    }
    if (horizontal) {
        for (int k = 1; k <= yIntervals; ++k) {
            const float y = top + sy * static_cast<float>(k);
            plotArea.Line(left, y, right, y);
        }
    }

    plotArea.SetForeColor(state.TickColor);
    plotArea.SetDrawStyle(DrawStyle::Solid);
    if (vertical) {
        for (int k = 1; k <= TicksPerInterval * xIntervals; ++k) {
            const float x = left + mx * static_cast<float>(k);
            plotArea.Line(x, bottom, x, bottom + ty);
        }
    }
    if (horizontal) {
        for (int k = 1; k <= TicksPerInterval * yIntervals; ++k) {
            const float y = top + my * static_cast<float>(k);
            plotArea.Line(left, y, left + tx, y);
        }
    }
}

}  // namespace kurvix
