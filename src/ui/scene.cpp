#include "ui/scene.h"

#include <algorithm>
#include <span>
#include <vector>

#include "model/curve_table.h"
#include "model/scale_to_curves.h"
#include "model/series.h"
#include "render/data_axes.h"
#include "render/grid.h"
#include "render/plot_curves.h"
#include "render/tick_labels.h"
#include "render/titles.h"

namespace kurvix {

Count BeginPlot(PlotSurface& plotArea) {
    plotArea.SetScaleModePixels();
    return StepCountFor(plotArea.ScaleWidth());
}

namespace {

AxisScales ScalesOf(const PlotContext& context) {
    return context.look != nullptr ? context.look->scales : AxisScales{};
}

}  // namespace

PlotView SeriesView(std::span<const SeriesToDraw> series, double x0, double x1) {
    const auto range = SeriesRange(series, x0, x1);
    double bottom = range ? range->first : -1.0;
    double top = range ? range->second : 1.0;
    if (bottom == top) {
        // A flat range would map every y to one row.
        bottom -= 1.0;
        top += 1.0;
    }
    return PlotView{x0, x1, bottom, top};
}

PlotView DefaultView(PlotContext& context, Count stepCount) {
    const PlotState& state = context.state;
    if (context.series == nullptr) {
        const YRange range = FindYRange(state, context.curves, state.XMin, state.XMax, stepCount);
        return PlotView{state.XMin, state.XMax, range.bottom, range.top};
    }
    SeriesValues values;
    return SeriesView(values.Resolve(*context.series, state.XMin, state.XMax,
                                     std::max<Count>(stepCount, 1), ScalesOf(context)),
                      state.XMin, state.XMax);
}

void ScaleToView(PlotSurface& plotArea, const PlotView& view, const ViewFrame& frame) {
    plotArea.Scale(frame.SurfaceX(view.x0), frame.SurfaceY(view.y1), frame.SurfaceX(view.x1),
                   frame.SurfaceY(view.y0));
}

PlotAreaScale DrawPlot(PlotContext& context, Count stepCount, bool gridOn,
                       const std::optional<PlotView>& view) {
    PlotState& state = context.state;
    PlotSurface& plotArea = context.plotArea;
    // Without a pixel row there is nothing to draw into, but the columns still
    // give the scale its x steps and the labels their values. Without a column
    // there are no x steps, hence no scale to label; the titles need none.
    const bool scaled = stepCount >= 1;
    const bool drawable = scaled && plotArea.ScaleHeight() >= 1.0f;
    // A view of the user's has its own range, measured from its centre; so has a
    // list of the user's series, whose default view is no view the Parts know.
    // Its values are worked out once, for its default view's range and the drawing.
    SeriesValues values;
    std::vector<SeriesToDraw> series;
    std::optional<PlotView> shown = view;
    if (scaled && !shown && context.series != nullptr) {
        series =
            values.Resolve(*context.series, state.XMin, state.XMax, stepCount, ScalesOf(context));
        shown = SeriesView(series, state.XMin, state.XMax);
    } else if (scaled && context.series != nullptr) {
        series =
            values.Resolve(*context.series, shown->x0, shown->x1, stepCount, ScalesOf(context));
    }
    const bool zoomed = scaled && shown.has_value();
    context.frame = zoomed ? FrameOf(*shown) : ViewFrame{};
    const double xMin = zoomed ? shown->x0 : state.XMin;
    const double xMax = zoomed ? shown->x1 : state.XMax;
    if (zoomed) {
        ScaleToView(plotArea, *shown, context.frame);
    } else if (scaled) {
        ScaleToCurves(state, context.curves, plotArea, xMin, xMax, stepCount);
    }
    if (drawable && context.series == nullptr) {
        PlotCurves(context, xMin, xMax, stepCount);
    } else if (drawable) {
        PlotSeries(context, series, xMin, xMax, stepCount);
        DrawLegend(context, series);
    }
    if (scaled) {
        DrawTickLabels(context);
    }
    DrawTitles(context);
    if (drawable && gridOn) {
        DrawGrid(context);
    }
    if (zoomed) {
        return PlotAreaScale{PlotAreaScale::Kind::View, stepCount, *shown};
    }
    return scaled ? PlotAreaScale{PlotAreaScale::Kind::Curves, stepCount, {}}
                  : PlotAreaScale{PlotAreaScale::Kind::Pixels, 0, {}};
}

void AdoptTitlesAndRange(PlotState& state, const DataPlot& data) {
    state.GraphTitle = data.title;
    state.XTitle = data.xTitle;
    state.YTitle = data.yTitle;
    const auto [xMin, xMax] = HomeX(data);
    state.XMin = xMin;
    state.XMax = xMax;
}

void AdoptData(PictureScene& scene, std::shared_ptr<const DataPlot> data) {
    AdoptTitlesAndRange(scene.state, *data);
    scene.series = data->series;
    scene.data = std::move(data);
}

void DrawScene(const PictureScene& scene, PlotSurface& plotArea, WindowText& form) {
    PlotState state = scene.state;
    // The picture's own table: each curve evaluated once for the scale and the plot.
    CurveTable curves;
    PlotContext context{state, curves, plotArea, form};
    context.thinning = scene.thinning;
    // A plot of data with no series left draws none, not the built-in content.
    if (!scene.series.empty() || scene.data) {
        context.series = &scene.series;
    }
    DataLook look;
    if (scene.data) {
        look.timeX = scene.data->timeX;
        look.legend = scene.data->legend;
        look.scales = scene.data->scales;
        context.look = &look;
    }
    LayoutForm(context);
    if (scene.plotted) {
        const Count stepCount = BeginPlot(plotArea);
        DrawPlot(context, stepCount, scene.gridOn, scene.view);
        return;
    }
    // The coordinates the last plot left, which a grid without a graph follows.
    switch (scene.scale.kind) {
        case PlotAreaScale::Kind::Start:
            break;
        case PlotAreaScale::Kind::Pixels:
            plotArea.SetScaleModePixels();
            break;
        case PlotAreaScale::Kind::Curves:
            plotArea.SetScaleModePixels();
            ScaleToCurves(state, curves, plotArea, state.XMin, state.XMax, scene.scale.stepCount);
            break;
        case PlotAreaScale::Kind::View:
            plotArea.SetScaleModePixels();
            context.frame = FrameOf(scene.scale.view);
            ScaleToView(plotArea, scene.scale.view, context.frame);
            break;
    }
    if (scene.gridOn) {
        DrawGrid(context);
    }
}

}  // namespace kurvix
