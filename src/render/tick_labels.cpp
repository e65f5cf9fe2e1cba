#include "render/tick_labels.h"

#include <string>

namespace kurvix {

namespace {

constexpr const char* LabelPattern = "0.00";

void DrawXLabels(PlotContext& context) {
    const PlotState& state = context.state;
    const PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    const int intervals = state.XDivisions - 1;
    const float step = picture.ScaleWidth() / static_cast<float>(intervals);
    const float start = picture.ScaleLeft();
    const double positionStep = static_cast<double>(picture.Width()) / intervals;
    const double left = picture.Left();
    const double below = static_cast<double>(picture.Top()) +
                         static_cast<double>(picture.Height()) +
                         static_cast<double>(form.TextHeight("0")) * 0.5;

    for (int i = 0; i <= intervals; ++i) {
        const float value = start + step * static_cast<float>(i);
        const std::string text = form.Format(static_cast<double>(value), LabelPattern);
        const double width = form.TextWidth(text);
        form.SetCurrentX(static_cast<float>(left + positionStep * i - width * 0.5));
        form.SetCurrentY(static_cast<float>(below));
        form.Print(text);
    }
}

void DrawYLabels(PlotContext& context) {
    PlotState& state = context.state;
    const PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    const int intervals = state.YDivisions - 1;
    const float step = picture.ScaleHeight() / static_cast<float>(intervals);
    const float start = picture.ScaleTop();
    const double positionStep = static_cast<double>(picture.Height()) / intervals;
    const double left = picture.Left();
    const double top = picture.Top();
    const double halfLine = static_cast<double>(form.TextHeight("0")) * 0.5;
    const double gap = form.TextWidth(".");

    for (int j = 0; j <= intervals; ++j) {
        const float value = start + step * static_cast<float>(j);
        const std::string text = form.Format(static_cast<double>(value), LabelPattern);
        const float width = form.TextWidth(text);
        // The y title is placed left of the widest label ever printed.
        if (width > state.MaxYLabelWidth) {
            state.MaxYLabelWidth = width;
        }
        form.SetCurrentX(static_cast<float>(left - static_cast<double>(width) - gap));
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

}  // namespace kurvix
