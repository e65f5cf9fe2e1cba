#include "render/tick_labels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "render/data_axes.h"

namespace kurvix {

namespace {

// Longer labels of a user's view take exponent form.
constexpr std::size_t LongestFixedLabel = 10;
// Significant digits a 64-bit float holds for sure.
constexpr int HeldDigits = 15;

std::string Zeros(int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), '0');
}

std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int PowerOfTen(double magnitude) {
    return static_cast<int>(std::floor(std::log10(magnitude)));
}

// The value in exponent form with `digits` decimals in its mantissa: "1.5e-300",
// the mantissa in the window's number format.
std::string InExponentForm(const WindowText& form, double value, int digits) {
    if (value == 0.0) {
        return form.Format(0.0, "0");
    }
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, digits);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    double mantissa = 0.0;
    std::from_chars(text.data(), text.data() + e, mantissa);
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    return form.Format(mantissa, "0." + Zeros(digits)) + (exponent < 0 ? "e" : "e+") +
           std::to_string(exponent);
}

// The labels of a user's view along one axis, from `first` to `last` in
// `intervals` equal steps, worked out in 64 bits: each with as many decimals as
// its neighbours need to differ (at least the default's two) and no digit the
// value does not hold. Past ten characters, or wider than `room` (twips), they
// take exponent form, with as many mantissa digits as keep them apart; where
// neither form fits, the shorter.
std::vector<std::string> ViewLabels(const WindowText& form, double first, double last,
                                    int intervals, double room) {
    std::vector<double> values;
    double largest = 0.0;
    for (int i = 0; i <= intervals; ++i) {
        const double value =
            i == intervals ? last : first + (last - first) * (static_cast<double>(i) / intervals);
        values.push_back(value);
        largest = std::max(largest, std::abs(value));
    }
    const double step = std::abs(last - first) / intervals;
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(largest)) {
        std::vector<std::string> texts;
        for (const double value : values) {
            texts.push_back(form.Format(value, "0.00"));
        }
        return texts;
    }
    const auto fits = [&](const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            if (Characters(text) > LongestFixedLabel ||
                static_cast<double>(form.TextWidth(text)) > room) {
                return false;
            }
        }
        return true;
    };
    const int needed = std::max(2, -PowerOfTen(step));
    const int held = largest > 0.0 ? HeldDigits - 1 - PowerOfTen(largest) : HeldDigits;
    std::vector<std::string> fixed;
    if (needed <= held) {
        for (const double value : values) {
            fixed.push_back(form.Format(value, "0." + Zeros(needed)));
        }
        if (fits(fixed)) {
            return fixed;
        }
    }
    // Each with as many mantissa digits as the step needs against its own value,
    // at least one.
    const int wanted = std::clamp(PowerOfTen(largest) - PowerOfTen(step), 1, HeldDigits - 1);
    std::vector<std::string> texts;
    for (const double value : values) {
        const int own = value == 0.0 ? 0 : PowerOfTen(std::abs(value)) - PowerOfTen(largest);
        texts.push_back(InExponentForm(form, value, std::max(wanted + own, 1)));
    }
    // Where neither fits, the shorter of the two that tell the labels apart.
    if (!fits(texts) && !fixed.empty()) {
        const auto longest = [](const std::vector<std::string>& candidate) {
            std::size_t most = 0;
            for (const std::string& text : candidate) {
                most = std::max(most, Characters(text));
            }
            return most;
        };
        if (longest(fixed) <= longest(texts)) {
            return fixed;
        }
    }
    return texts;
}

// The default view's labels: "0.00" of the 32-bit values from `start` in
// `intervals` steps over `extent`, as the surface reports its scale.
std::vector<std::string> ScaleLabels(const WindowText& form, float start, float extent,
                                     int intervals) {
    const float step = extent / static_cast<float>(intervals);
    std::vector<std::string> texts;
    for (int i = 0; i <= intervals; ++i) {
        const float value = start + step * static_cast<float>(i);
        texts.push_back(form.Format(static_cast<double>(value), "0.00"));
    }
    return texts;
}

// The x labels' texts, left to right, for the current scale.
std::vector<std::string> XLabelTexts(const PlotContext& context, int intervals) {
    const PlotSurface& plotArea = context.plotArea;
    const ViewFrame& frame = context.frame;
    if (!frame.IsPlain()) {
        // Centred under its place, a label may take the space between two.
        const double room = static_cast<double>(plotArea.Width()) / intervals;
        return ViewLabels(context.form, frame.left, frame.right, intervals, room);
    }
    return ScaleLabels(context.form, plotArea.ScaleLeft(), plotArea.ScaleWidth(), intervals);
}

// The y labels' texts, top to bottom, for the current scale.
std::vector<std::string> YLabelTexts(const PlotContext& context, int intervals) {
    const PlotSurface& plotArea = context.plotArea;
    const ViewFrame& frame = context.frame;
    const WindowText& form = context.form;
    if (!frame.IsPlain()) {
        // Left of the plot area, with the y title's column beside them.
        const double room = static_cast<double>(plotArea.Left()) -
                            static_cast<double>(form.TextWidth(".")) -
                            2.0 * static_cast<double>(form.TextWidth("X"));
        return ViewLabels(form, frame.top, frame.bottom, intervals, room);
    }
    return ScaleLabels(form, plotArea.ScaleTop(), plotArea.ScaleHeight(), intervals);
}

void DrawXLabels(PlotContext& context) {
    const PlotState& state = context.state;
    const PlotSurface& plotArea = context.plotArea;
    WindowText& form = context.form;

    const int intervals = state.XDivisions - 1;
    const double positionStep = static_cast<double>(plotArea.Width()) / intervals;
    const double left = static_cast<double>(plotArea.Left());
    const double below = static_cast<double>(plotArea.Top()) +
                         static_cast<double>(plotArea.Height()) +
                         static_cast<double>(form.TextHeight("0")) * 0.5;

    const std::vector<std::string> texts = XLabelTexts(context, intervals);
    const double clientWidth = static_cast<double>(form.ScaleWidth());
    for (int i = 0; i <= intervals; ++i) {
        const std::string& text = texts[static_cast<std::size_t>(i)];
        const double width = static_cast<double>(form.TextWidth(text));
        double x = left + positionStep * i - width * 0.5;
        // A user's view may have labels too long to centre at the window's edges:
        // they stay inside it.
        if (!context.frame.IsPlain()) {
            x = std::max(std::min(x, clientWidth - width), 0.0);
        }
        form.SetCurrentX(static_cast<float>(x));
        form.SetCurrentY(static_cast<float>(below));
        form.Print(text);
    }
}

// Where a y label this wide starts: it ends one "." left of the plot area.
double YLabelX(const PlotContext& context, double width) {
    return static_cast<double>(context.plotArea.Left()) - width -
           static_cast<double>(context.form.TextWidth("."));
}

void DrawYLabels(PlotContext& context) {
    PlotState& state = context.state;
    const PlotSurface& plotArea = context.plotArea;
    WindowText& form = context.form;

    const int intervals = state.YDivisions - 1;
    const double positionStep = static_cast<double>(plotArea.Height()) / intervals;
    const double top = static_cast<double>(plotArea.Top());
    const double halfLine = static_cast<double>(form.TextHeight("0")) * 0.5;

    const std::vector<std::string> texts = YLabelTexts(context, intervals);
    for (int j = 0; j <= intervals; ++j) {
        const std::string& text = texts[static_cast<std::size_t>(j)];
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

// Where a value of the view lies across and down the window, in twips.
double TwipsX(const PlotContext& context, double value) {
    const ViewFrame& frame = context.frame;
    return static_cast<double>(context.plotArea.Left()) +
           (value - frame.left) / (frame.right - frame.left) *
               static_cast<double>(context.plotArea.Width());
}

double TwipsY(const PlotContext& context, double value) {
    const ViewFrame& frame = context.frame;
    return static_cast<double>(context.plotArea.Top()) +
           (frame.top - value) / (frame.top - frame.bottom) *
               static_cast<double>(context.plotArea.Height());
}

// The labels of a plot of the user's data, at its ticks.
void DrawDataLabels(PlotContext& context) {
    WindowText& form = context.form;
    const PlotSurface& plotArea = context.plotArea;
    const double below = static_cast<double>(plotArea.Top()) +
                         static_cast<double>(plotArea.Height()) +
                         static_cast<double>(form.TextHeight("0")) * 0.5;
    const double clientWidth = static_cast<double>(form.ScaleWidth());
    for (const AxisTick& tick : XTicks(context).major) {
        const double width = static_cast<double>(form.TextWidth(tick.label));
        const double x =
            std::max(std::min(TwipsX(context, tick.value) - width * 0.5, clientWidth - width), 0.0);
        form.SetCurrentX(static_cast<float>(x));
        form.SetCurrentY(static_cast<float>(below));
        form.Print(tick.label);
    }
    const double halfLine = static_cast<double>(form.TextHeight("0")) * 0.5;
    for (const AxisTick& tick : YTicks(context).major) {
        const float width = form.TextWidth(tick.label);
        context.state.MaxYLabelWidth = std::max(context.state.MaxYLabelWidth, width);
        form.SetCurrentX(static_cast<float>(YLabelX(context, static_cast<double>(width))));
        form.SetCurrentY(static_cast<float>(TwipsY(context, tick.value) - halfLine));
        form.Print(tick.label);
    }
}

}  // namespace

void DrawTickLabels(PlotContext& context) {
    if (context.look != nullptr) {
        DrawDataLabels(context);
        return;
    }
    // Fewer than two positions give no interval to divide the axis into.
    if (context.state.XDivisions >= 2) {
        DrawXLabels(context);
    }
    if (context.state.YDivisions >= 2) {
        DrawYLabels(context);
    }
}

double YLabelsLeft(const PlotContext& context) {
    if (context.look != nullptr) {
        double widest = 0.0;
        for (const AxisTick& tick : YTicks(context).major) {
            widest = std::max(widest, static_cast<double>(context.form.TextWidth(tick.label)));
        }
        return YLabelX(context, widest);
    }
    const int intervals = context.state.YDivisions - 1;
    if (intervals < 1) {
        return static_cast<double>(context.plotArea.Left());
    }
    double widest = 0.0;
    for (const std::string& text : YLabelTexts(context, intervals)) {
        widest = std::max(widest, static_cast<double>(context.form.TextWidth(text)));
    }
    return YLabelX(context, widest);
}

}  // namespace kurvix
