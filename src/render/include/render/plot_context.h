#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "model/curve_table.h"
#include "model/plot_state.h"
#include "model/series.h"
#include "render/plot_surface.h"
#include "render/window_text.h"

namespace kurvix {

// Where a zoomed view's coordinates are measured from, and in what unit. The plot
// area takes 32-bit floats, which near x = 3 are 2.4e-7 apart and end at 3.4e38:
// a narrow view would be drawn in steps, a tall one not at all. So positions go to
// the surface relative to the view's centre, in a unit near the view's extent:
// (value - origin) / unit, a power of two, so that scaling by it is exact. The
// labels and the readout give origin + position * unit, and the labels are worked
// out from the view's own 64-bit edges. The default view is measured from (0, 0)
// in plot units, with the two decimals of "0.00".
struct ViewFrame {
    double originX = 0.0;
    double originY = 0.0;
    double unitX = 1.0;
    double unitY = 1.0;
    // The view's edges, in plot coordinates; meaningful when not plain.
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;

    bool IsPlain() const {
        return originX == 0.0 && originY == 0.0 && unitX == 1.0 && unitY == 1.0 && left == right;
    }
    // A surface position in plot coordinates, and back.
    double PlotX(double x) const { return originX + x * unitX; }
    double PlotY(double y) const { return originY + y * unitY; }
    double SurfaceX(double x) const { return (x - originX) / unitX; }
    double SurfaceY(double y) const { return (y - originY) / unitY; }
};

// How a plot of the user's data looks beyond the built-in plot: ticks on 1-2-5
// steps (or calendar steps for times on x) with the grid on them, the y title
// turned to read upwards, and a legend.
struct DataLook {
    bool timeX = false;
    bool legend = true;
    // Log axes: the view and the drawing in the logarithms of the values.
    AxisScales scales;
};

// Where the legend was drawn, in the plot area's coordinates: its box, and the
// rows of its entries, top and bottom, one per series of the list in order.
struct LegendPlace {
    bool shown = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::vector<std::pair<float, float>> rows;

    // The entry at (x, y), if any.
    std::optional<std::size_t> EntryAt(float x, float y) const {
        if (!shown || x < std::min(left, right) || x > std::max(left, right)) {
            return std::nullopt;
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (y >= std::min(rows[k].first, rows[k].second) &&
                y <= std::max(rows[k].first, rows[k].second)) {
                return k;
            }
        }
        return std::nullopt;
    }
};

// Whether stored points are thinned to what the pixels show before they are
// drawn: where there are many more than pixel columns, always, or never (every
// segment and dot drawn, which gives the same pixels).
enum class Thinning { Auto, Always, Never };

// What every drawing routine works on: the window's one plot state with the table
// of curve values kept beside it, its plot area and the window itself, and the
// frame of the view drawn.
struct PlotContext {
    PlotState& state;
    CurveTable& curves;
    PlotSurface& plotArea;
    WindowText& form;
    ViewFrame frame{};
    // A list of the user's series to draw instead of the built-in content.
    const SeriesList* series = nullptr;
    // Set for a plot of the user's data.
    const DataLook* look = nullptr;
    // Where DrawLegend tells where it drew the legend, when set.
    LegendPlace* legend = nullptr;
    Thinning thinning = Thinning::Auto;
};

}  // namespace kurvix
