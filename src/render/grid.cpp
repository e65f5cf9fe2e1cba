/*
 * Draws a plot's grid and edge ticks straight onto the plot area, by one of two routes. When the
 * context carries a data look, tick positions come from the axis tick functions and pass through
 * the view frame; otherwise the plot area's scale is divided evenly by the state's division
 * counts. Both routes draw dotted grid lines first and solid ticks after, and leave the surface
 * with AutoRedraw false, a solid style and the tick colour.
 */
#include "render/grid.h"

#include <cmath>

#include "render/data_axes.h"

namespace kurvix {

namespace {

// Minor tick marks per grid interval.
constexpr int TicksPerInterval = 5;

// The grid of a plot of the user's data: dotted lines at its labels' ticks,
// minor tick marks on the bottom and left edges.
void DrawDataGrid(PlotContext& context) {
    PlotSurface& plotArea = context.plotArea;
    const ViewFrame& frame = context.frame;
    plotArea.SetAutoRedraw(false);
    const float left = plotArea.ScaleLeft();
    const float top = plotArea.ScaleTop();
    const float right = left + plotArea.ScaleWidth();
    const float bottom = top + plotArea.ScaleHeight();
    const float tx = std::fabs(plotArea.ScaleWidth()) / 50.0f;
    const float ty = std::fabs(plotArea.ScaleHeight()) / 50.0f;
    // A negative scale height means y grows upwards, so adding moves into the plot; otherwise
    // subtracting does. Ticks thus point inwards from the bottom edge either way.
    const float up = plotArea.ScaleHeight() < 0.0f ? 1.0f : -1.0f;
    const AxisTicks across = XTicks(context);
    const AxisTicks upwards = YTicks(context);
    // Tick values are in plot coordinates. The frame's origin and unit are applied in double, and
    // only the result is narrowed to float, which keeps close ticks distinct in a narrow view.
    const auto x = [&](double value) { return static_cast<float>(frame.SurfaceX(value)); };
    const auto y = [&](double value) { return static_cast<float>(frame.SurfaceY(value)); };

    plotArea.SetDrawStyle(DrawStyle::Dotted);
    plotArea.SetForeColor(context.state.GridColor);
    for (const AxisTick& tick : across.major) {
        plotArea.Line(x(tick.value), top, x(tick.value), bottom);
    }
    for (const AxisTick& tick : upwards.major) {
        plotArea.Line(left, y(tick.value), right, y(tick.value));
    }
    plotArea.SetForeColor(context.state.TickColor);
    plotArea.SetDrawStyle(DrawStyle::Solid);
    for (const double value : across.minor) {
        plotArea.Line(x(value), bottom, x(value), bottom + up * ty);
    }
    for (const double value : upwards.minor) {
        plotArea.Line(left, y(value), left + tx, y(value));
    }
}

}  // namespace

void DrawGrid(PlotContext& context) {
    if (context.look != nullptr) {
        DrawDataGrid(context);
        return;
    }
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
    // The zero only avoids dividing by zero; the loops for a skipped direction don't run. With 11
    // divisions and a width of 20, there are 10 intervals, sx is 2 and mx is 0.4.
    const float sx = vertical ? width / static_cast<float>(xIntervals) : 0.0f;
    const float sy = horizontal ? height / static_cast<float>(yIntervals) : 0.0f;
    const float mx = sx / TicksPerInterval;
    const float my = sy / TicksPerInterval;
    const float tx = std::fabs(width) / 50.0f;
    const float ty = std::fabs(height) / 50.0f;

    plotArea.SetDrawStyle(DrawStyle::Dotted);
    plotArea.SetForeColor(state.GridColor);
    if (vertical) {
        // Starts at 1, so the left edge gets no line, while the last line falls on the right edge.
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
        // Every fifth tick meets a grid line: k = 5 gives left + 5 * mx, which is left + sx.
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
