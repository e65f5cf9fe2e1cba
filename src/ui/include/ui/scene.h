#pragma once

#include "data/data_plot.h"
#include "model/plot_state.h"
#include "model/series.h"
#include "render/plot_context.h"
#include "render/plot_surface.h"
#include "render/window_text.h"
#include "ui/layout.h"
#include "ui/plot_view.h"

#include <memory>
#include <optional>
#include <span>

namespace kurvix {

// The coordinates the plot area was last given by "Plotta", which stay in force
// until the next one: the start's (twips), pixels (a plot without a column), or
// the curves' scale at the plot's step count.
struct PlotAreaScale {
    enum class Kind { Start, Pixels, Curves, View };
    Kind kind = Kind::Start;
    Count stepCount = 0;
    // Kind::View: the view drawn.
    PlotView view;
};

// The first half of "Plotta": pixel coordinates, and the step count they give.
Count BeginPlot(PlotSurface& plotArea);
// The rest of "Plotta" after the busy pointer is up: scaling, curves and samples,
// tick labels, titles and, when it is on, the grid. Returns the coordinates it
// left the plot area with. With a view, that view is drawn instead of the default
// (x from XMin to XMax, y from the curves), in the view's frame, which the context
// keeps; without one the context's frame is the default's.
PlotAreaScale DrawPlot(PlotContext& context, Count stepCount, bool gridOn,
                       const std::optional<PlotView>& view = std::nullopt);
// The default view at this step count: x from XMin to XMax, y from the curves.
// The default view at this step count: x from XMin to XMax, y from the curves, or
// for a list of the user's series from its visible series over that x range.
PlotView DefaultView(PlotContext& context, Count stepCount);
// The view of the drawn series over x from x0 to x1: y from their values there.
PlotView SeriesView(std::span<const SeriesToDraw> series, double x0, double x1);
// Gives the plot area the view's coordinates, relative to the frame's origin.
void ScaleToView(PlotSurface& plotArea, const PlotView& view, const ViewFrame& frame);

// Everything a picture of the window is made from: the plot state, whether
// "Plotta" has drawn since the last layout, whether the grid is on, and the plot
// area's coordinates for a grid drawn without a graph. No pixels, no widgets.
struct PictureScene {
    PlotState state;
    bool plotted = false;
    bool gridOn = false;
    PlotAreaScale scale;
    // The view "Plotta" draws; nothing: the default view.
    std::optional<PlotView> view;
    // The plot's content; empty: the built-in samples and curves.
    SeriesList series;
    // The user's data the series come from, with its titles and axes; null for
    // the built-in content or a list without data.
    std::shared_ptr<const DataPlot> data;
    // Whether many stored points are drawn thinned to what each pixel column
    // holds (the same pixels, fewer segments).
    Thinning thinning = Thinning::Auto;
};

// The data's titles and default x range in the plot state.
void AdoptTitlesAndRange(PlotState& state, const DataPlot& data);
// A scene of the user's data: the plot state at start with the data's titles
// and x range, the data's series as its content.
void AdoptData(PictureScene& scene, std::shared_ptr<const DataPlot> data);

// Draws the scene on a fresh pair of surfaces, as the window shows it: the layout
// for the window's sizes, then the plot ("Plotta", with the grid as it is), or
// without one the grid alone. The scene's state is copied, not changed.
void DrawScene(const PictureScene& scene, PlotSurface& plotArea, WindowText& form);

}  // namespace kurvix
