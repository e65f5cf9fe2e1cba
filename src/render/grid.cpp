#include "render/grid.h"

#include <cmath>

namespace kurvix {

namespace {

// Minor tick marks per grid interval.
constexpr int TicksPerInterval = 5;

}  // namespace

void DrawGrid(PlotContext& context) {
    const PlotState& state = context.state;
    PlotSurface& picture = context.picture;

    // Screen layer only: a repaint removes the grid and leaves the curves intact.
    picture.SetAutoRedraw(false);

    const float left = picture.ScaleLeft();
    const float top = picture.ScaleTop();
    const float width = picture.ScaleWidth();
    const float height = picture.ScaleHeight();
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

    picture.SetDrawStyle(DrawStyle::Dotted);
    picture.SetForeColor(state.GridColor);
    if (vertical) {
        for (int k = 1; k <= xIntervals; ++k) {
            const float x = left + sx * static_cast<float>(k);
            picture.Line(x, top, x, bottom);
        }
    }
    if (horizontal) {
        for (int k = 1; k <= yIntervals; ++k) {
            const float y = top + sy * static_cast<float>(k);
            picture.Line(left, y, right, y);
        }
    }

    picture.SetForeColor(state.TickColor);
    picture.SetDrawStyle(DrawStyle::Solid);
    if (vertical) {
        for (int k = 1; k <= TicksPerInterval * xIntervals; ++k) {
            const float x = left + mx * static_cast<float>(k);
            picture.Line(x, bottom, x, bottom + ty);
        }
    }
    if (horizontal) {
        for (int k = 1; k <= TicksPerInterval * yIntervals; ++k) {
            const float y = top + my * static_cast<float>(k);
            picture.Line(left, y, left + tx, y);
        }
    }
}

}  // namespace kurvix
