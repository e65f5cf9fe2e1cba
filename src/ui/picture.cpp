#include "ui/picture.h"

#include <cmath>
#include <limits>

#include "model/curve_table.h"
#include "model/scale_to_curves.h"
#include "render/grid.h"
#include "render/plot_curves.h"
#include "render/tick_labels.h"
#include "render/titles.h"

namespace kurvix {

Count BeginPlot(PlotSurface& picture) {
    picture.SetScaleModePixels();
    return StepCountFor(picture.ScaleWidth());
}

PlotView DefaultView(const PlotState& state, CurveTable& curves, Count stepCount) {
    const YRange range = FindYRange(state, curves, state.XMin, state.XMax, stepCount);
    return PlotView{state.XMin, state.XMax, range.bottom, range.top};
}

void ScaleToView(PlotSurface& picture, const PlotView& view, const ViewFrame& frame) {
    picture.Scale(frame.SurfaceX(view.x0), frame.SurfaceY(view.y1), frame.SurfaceX(view.x1),
                  frame.SurfaceY(view.y0));
}

PlotAreaScale DrawPlot(PlotContext& context, Count stepCount, bool gridOn,
                       const std::optional<PlotView>& view) {
    PlotState& state = context.state;
    PlotSurface& picture = context.picture;
    // Without a pixel row there is nothing to draw into, but the columns still
    // give the scale its x steps and the labels their values. Without a column
    // there are no x steps, hence no scale to label; the titles need none.
    const bool scaled = stepCount >= 1;
    const bool drawable = scaled && picture.ScaleHeight() >= 1.0f;
    // A view of the user's has its own range, measured from its centre.
    const bool zoomed = scaled && view.has_value();
    context.frame = zoomed ? FrameOf(*view) : ViewFrame{};
    const double xMin = zoomed ? view->x0 : state.XMin;
    const double xMax = zoomed ? view->x1 : state.XMax;
    if (zoomed) {
        ScaleToView(picture, *view, context.frame);
    } else if (scaled) {
        ScaleToCurves(state, context.curves, picture, xMin, xMax, stepCount);
    }
    if (drawable) {
        PlotCurves(context, xMin, xMax, stepCount);
    }
    if (scaled) {
        DrawTickLabels(context);
    }
    DrawTitles(context);
    if (drawable && gridOn) {
        DrawGrid(context);
    }
    if (zoomed) {
        return PlotAreaScale{PlotAreaScale::Kind::View, stepCount, *view};
    }
    return scaled ? PlotAreaScale{PlotAreaScale::Kind::Curves, stepCount, {}}
                  : PlotAreaScale{PlotAreaScale::Kind::Pixels, 0, {}};
}

void DrawScene(const PictureScene& scene, PlotSurface& picture, WindowText& form) {
    PlotState state = scene.state;
    // The picture's own table: each curve evaluated once for the scale and the plot.
    CurveTable curves;
    PlotContext context{state, curves, picture, form};
    LayoutForm(context);
    if (scene.plotted) {
        const Count stepCount = BeginPlot(picture);
        DrawPlot(context, stepCount, scene.gridOn, scene.view);
        return;
    }
    // The coordinates the last plot left, which a grid without a graph follows.
    switch (scene.scale.kind) {
        case PlotAreaScale::Kind::Start:
            break;
        case PlotAreaScale::Kind::Pixels:
            picture.SetScaleModePixels();
            break;
        case PlotAreaScale::Kind::Curves:
            picture.SetScaleModePixels();
            ScaleToCurves(state, curves, picture, state.XMin, state.XMax, scene.scale.stepCount);
            break;
        case PlotAreaScale::Kind::View:
            picture.SetScaleModePixels();
            context.frame = FrameOf(scene.scale.view);
            ScaleToView(picture, scene.scale.view, context.frame);
            break;
    }
    if (scene.gridOn) {
        DrawGrid(context);
    }
}

}  // namespace kurvix
