#include "render/tick_labels.h"

#include <algorithm>
#include <string>

namespace kurvix {

namespace {

// "0.00" for the default view; a zoomed one has as many decimals as it needs.
std::string PatternOf(const ViewFrame& frame) {
    return "0." + std::string(static_cast<std::size_t>(frame.labelDecimals), '0');
}

// Label i of n intervals along an edge starting at `start` with extent `extent`
// (the surface's own 32-bit values): in a zoomed view, the frame's origin plus the
// position, worked out in 64 bits.
double FramedValue(double origin, float start, float extent, int intervals, int i) {
    return origin + static_cast<double>(start) +
           static_cast<double>(extent) / static_cast<double>(intervals) * i;
}

void DrawXLabels(PlotContext& context) {
    const PlotState& state = context.state;
    const PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    const int intervals = state.XDivisions - 1;
    const float step = picture.ScaleWidth() / static_cast<float>(intervals);
    const float start = picture.ScaleLeft();
    const double positionStep = static_cast<double>(picture.Width()) / intervals;
    const double left = static_cast<double>(picture.Left());
    const double below = static_cast<double>(picture.Top()) +
                         static_cast<double>(picture.Height()) +
                         static_cast<double>(form.TextHeight("0")) * 0.5;

    const ViewFrame& frame = context.frame;
    const std::string pattern = PatternOf(frame);
    for (int i = 0; i <= intervals; ++i) {
        const float value = start + step * static_cast<float>(i);
        const double shown =
            frame.IsPlain() ? static_cast<double>(value)
                            : FramedValue(frame.originX, start, picture.ScaleWidth(), intervals, i);
        const std::string text = form.Format(shown, pattern);
        const double width = static_cast<double>(form.TextWidth(text));
        form.SetCurrentX(static_cast<float>(left + positionStep * i - width * 0.5));
        form.SetCurrentY(static_cast<float>(below));
        form.Print(text);
    }
}

// The text of y label j, counted from the top edge, for the current scale.
std::string YLabelText(const PlotContext& context, int intervals, int j) {
    const PlotSurface& picture = context.picture;
    const ViewFrame& frame = context.frame;
    if (!frame.IsPlain()) {
        return context.form.Format(
            FramedValue(frame.originY, picture.ScaleTop(), picture.ScaleHeight(), intervals, j),
            PatternOf(frame));
    }
    const float step = picture.ScaleHeight() / static_cast<float>(intervals);
    const float value = picture.ScaleTop() + step * static_cast<float>(j);
    return context.form.Format(static_cast<double>(value), PatternOf(frame));
}

// Where a y label this wide starts: it ends one "." left of the plot area.
double YLabelX(const PlotContext& context, double width) {
    return static_cast<double>(context.picture.Left()) - width -
           static_cast<double>(context.form.TextWidth("."));
}

void DrawYLabels(PlotContext& context) {
    PlotState& state = context.state;
    const PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    const int intervals = state.YDivisions - 1;
    const double positionStep = static_cast<double>(picture.Height()) / intervals;
    const double top = static_cast<double>(picture.Top());
    const double halfLine = static_cast<double>(form.TextHeight("0")) * 0.5;

    for (int j = 0; j <= intervals; ++j) {
        const std::string text = YLabelText(context, intervals, j);
        const float width = form.TextWidth(text);
        // The y title is placed left of the widest label ever printed.
        if (width > state.MaxYLabelWidth) {
            state.MaxYLabelWidth = width;
        }
        form.SetCurrentX(static_cast<float>(YLabelX(context, static_cast<double>(width))));
        form.SetCurrentY(static_cast<float>(top + positionStep * j - halfLine));
        form.Print(text);
    }
}

}  // namespace

void DrawTickLabels(PlotContext& context) {
    // Fewer than two positions give no interval to divide the axis into.
    if (context.state.XDivisions >= 2) {
        DrawXLabels(context);
    }
    if (context.state.YDivisions >= 2) {
        DrawYLabels(context);
    }
}

double YLabelsLeft(const PlotContext& context) {
    const int intervals = context.state.YDivisions - 1;
    if (intervals < 1) {
        return static_cast<double>(context.picture.Left());
    }
    double widest = 0.0;
    for (int j = 0; j <= intervals; ++j) {
        widest = std::max(
            widest, static_cast<double>(context.form.TextWidth(YLabelText(context, intervals, j))));
    }
    return YLabelX(context, widest);
}

}  // namespace kurvix
