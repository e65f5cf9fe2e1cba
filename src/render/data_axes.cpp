#include "render/data_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/calendar.h"

namespace kurvix {

namespace {

constexpr double Minute = 60.0;
constexpr double Hour = 3600.0;
constexpr double Day = 86400.0;
// Labels longer than this take exponent form.
constexpr std::size_t LongestFixed = 10;

double Intervals(double length) {
    return std::max(1.0, std::floor(length / LabelSpacing));
}

// The number with `decimals` decimals, in the window's number format.
std::string Fixed(const WindowText& form, double value, int decimals) {
    return form.Format(value, decimals > 0
                                  ? "0." + std::string(static_cast<std::size_t>(decimals), '0')
                                  : std::string("0"));
}

std::string Exponent(const WindowText& form, double value, int digits) {
    if (value == 0.0) {
        return "0";
    }
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, std::clamp(digits, 0, 15));
    std::string text(buffer.data(), written.ptr);
    // The locale's decimal mark, as in fixed labels.
    const std::string half = form.Format(0.5, "0.0");
    if (half.size() == 3 && half[1] != '.') {
        std::replace(text.begin(), text.end(), '.', half[1]);
    }
    return text;
}

void AddMinor(AxisTicks& ticks, double lo, double hi, double step, int parts) {
    const double minor = step / parts;
    const double first = std::ceil(lo / minor);
    const double last = std::floor(hi / minor);
    if (!(last - first < 10000.0)) {
        return;
    }
    for (double k = first; k <= last; k += 1.0) {
        ticks.minor.push_back(k * minor);
    }
}

struct TimeStep {
    double seconds;  // 0 for calendar months and years
    int months;      // months, or 12 x years
};

std::string TimeLabel(double value, const TimeStep& step, bool severalDays) {
    const CivilTime time = CivilFromSeconds(value);
    std::array<char, 64> buffer{};
    if (step.months >= 12) {
        std::snprintf(buffer.data(), buffer.size(), "%lld", static_cast<long long>(time.year));
    } else if (step.months > 0) {
        std::snprintf(buffer.data(), buffer.size(), "%lld-%02d", static_cast<long long>(time.year),
                      time.month);
    } else if (step.seconds >= Day) {
        return IsoText(value, 0, true);
    } else if (step.seconds >= Minute) {
        const std::string text = IsoText(value, 0);
        // "2024-03-15 14:30:00": the time of day, after the month and day when the
        // view covers several days.
        return severalDays ? text.substr(5, 11) : text.substr(11, 5);
    } else {
        int decimals = 0;
        for (double s = step.seconds; s < 0.999 && decimals < 3; s *= 10.0) {
            ++decimals;
        }
        const std::string text = IsoText(value, decimals);
        return text.substr(11);
    }
    return buffer.data();
}

}  // namespace

AxisTicks NumberTicks(const WindowText& form, double lo, double hi, double length) {
    AxisTicks ticks;
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        return ticks;
    }
    const double raw = (hi - lo) / Intervals(length);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / power;
    const int factor = mantissa < 1.5 ? 1 : (mantissa < 3.5 ? 2 : (mantissa < 7.5 ? 5 : 10));
    const double step = factor * power;
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    if (!(last - first < 1000.0)) {
        return ticks;
    }
    double largest = 0.0;
    std::vector<double> values;
    for (double k = first; k <= last; k += 1.0) {
        values.push_back(k * step);
        largest = std::max(largest, std::abs(k * step));
    }
    const int stepPower = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    const int decimals = std::max(0, -stepPower);
    bool fixed = decimals <= 9;
    for (const double value : values) {
        ticks.major.push_back({value, Fixed(form, value, decimals)});
        fixed = fixed && ticks.major.back().label.size() <= LongestFixed;
    }
    if (!fixed) {
        const int digits =
            largest > 0.0 ? static_cast<int>(std::floor(std::log10(largest))) - stepPower : 0;
        for (AxisTick& tick : ticks.major) {
            tick.label = Exponent(form, tick.value, digits);
        }
    }
    AddMinor(ticks, lo, hi, step, factor == 2 ? 4 : 5);
    return ticks;
}

AxisTicks TimeTicks(double lo, double hi, double length) {
    AxisTicks ticks;
    if (!(hi > lo) || !std::isfinite(hi - lo)) {
        return ticks;
    }
    // Dates and times take more room than numbers.
    const double raw = (hi - lo) / std::max(1.0, std::floor(length / (LabelSpacing * 1.25)));
    constexpr std::array<TimeStep, 27> Steps{{
        {0.001, 0},       {0.002, 0},      {0.005, 0},      {0.01, 0},        {0.02, 0},
        {0.05, 0},        {0.1, 0},        {0.2, 0},        {0.5, 0},         {1, 0},
        {2, 0},           {5, 0},          {10, 0},         {15, 0},          {30, 0},
        {Minute, 0},      {2 * Minute, 0}, {5 * Minute, 0}, {10 * Minute, 0}, {15 * Minute, 0},
        {30 * Minute, 0}, {Hour, 0},       {2 * Hour, 0},   {3 * Hour, 0},    {6 * Hour, 0},
        {12 * Hour, 0},   {Day, 0},
    }};
    TimeStep step{0.0, 0};
    for (const TimeStep& candidate : Steps) {
        if (candidate.seconds >= raw) {
            step = candidate;
            break;
        }
    }
    if (step.seconds == 0.0 && raw <= 2 * Day) {
        step = {2 * Day, 0};
    } else if (step.seconds == 0.0 && raw <= 7 * Day) {
        step = {7 * Day, 0};
    }
    const bool severalDays = hi - lo > Day;
    if (step.seconds > 0.0) {
        // Multiples of the step from 1970: midnights for days, Thursdays for weeks.
        const double first = std::ceil(lo / step.seconds);
        const double last = std::floor(hi / step.seconds);
        if (!(last - first < 1000.0)) {
            return ticks;
        }
        for (double k = first; k <= last; k += 1.0) {
            const double value = k * step.seconds;
            ticks.major.push_back({value, TimeLabel(value, step, severalDays)});
        }
        return ticks;
    }
    // Calendar months and years.
    constexpr std::array<int, 12> MonthSteps{1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 6000};
    const double monthLength = 30.436875 * Day;
    step.months = MonthSteps.back();
    for (const int months : MonthSteps) {
        if (months * monthLength >= raw) {
            step.months = months;
            break;
        }
    }
    while (step.months * monthLength < raw && step.months < 1200000) {
        step.months *= 10;
    }
    const CivilTime start = CivilFromSeconds(lo);
    std::int64_t index = start.year * 12 + (start.month - 1);
    index = (index / step.months + (index % step.months != 0 ? 1 : 0)) * step.months;
    for (int guard = 0; guard < 1000; ++guard, index += step.months) {
        CivilTime at;
        at.year = index / 12;
        at.month = static_cast<int>(index % 12) + 1;
        const double value = SecondsFromCivil(at);
        if (value < lo) {
            continue;
        }
        if (value > hi) {
            break;
        }
        ticks.major.push_back({value, TimeLabel(value, step, severalDays)});
    }
    return ticks;
}

AxisTicks XTicks(const PlotContext& context) {
    const ViewFrame& frame = context.frame;
    const double length = static_cast<double>(context.plotArea.Width());
    if (context.look != nullptr && context.look->timeX) {
        return TimeTicks(frame.left, frame.right, length);
    }
    return NumberTicks(context.form, frame.left, frame.right, length);
}

AxisTicks YTicks(const PlotContext& context) {
    return NumberTicks(context.form, context.frame.bottom, context.frame.top,
                       static_cast<double>(context.plotArea.Height()));
}

void DrawLegend(PlotContext& context, std::span<const SeriesToDraw> drawn) {
    if (context.look == nullptr || !context.look->legend || context.series == nullptr ||
        context.series->empty()) {
        return;
    }
    PlotSurface& plotArea = context.plotArea;
    const WindowText& form = context.form;
    const SeriesList& list = *context.series;
    const float points = form.FontSize() * 0.8f;
    // Measured in the window's font, scaled to the legend's size; in twips.
    const double scale = static_cast<double>(points / form.FontSize());
    const double line = static_cast<double>(form.TextHeight("0")) * scale;
    const double sample = 300.0;
    const double pad = 90.0;
    double widest = 0.0;
    for (const Series& series : list) {
        widest = std::max(widest, static_cast<double>(form.TextWidth(series.name)) * scale);
    }
    const double areaWidth = static_cast<double>(plotArea.Width());
    const double areaHeight = static_cast<double>(plotArea.Height());
    const double boxWidth = std::min(sample + 3.0 * pad + widest, areaWidth * 0.6);
    const double boxHeight =
        std::min(2.0 * pad + line * static_cast<double>(list.size()), areaHeight * 0.8);
    // Twips from the area's top-left corner to its coordinates.
    const double left = static_cast<double>(plotArea.ScaleLeft());
    const double top = static_cast<double>(plotArea.ScaleTop());
    const double unitX = static_cast<double>(plotArea.ScaleWidth()) / areaWidth;
    const double unitY = static_cast<double>(plotArea.ScaleHeight()) / areaHeight;
    const auto atX = [&](double twips) { return static_cast<float>(left + twips * unitX); };
    const auto atY = [&](double twips) { return static_cast<float>(top + twips * unitY); };

    // The corner whose box holds the fewest drawn points: top right, top left,
    // bottom right, bottom left, in that order on a tie.
    const double margin = 60.0;
    const std::array<std::pair<double, double>, 4> corners{{
        {areaWidth - margin - boxWidth, margin},
        {margin, margin},
        {areaWidth - margin - boxWidth, areaHeight - margin - boxHeight},
        {margin, areaHeight - margin - boxHeight},
    }};
    const ViewFrame& frame = context.frame;
    std::array<std::size_t, 4> covered{};
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        const double x0 = frame.PlotX(atX(corners[corner].first));
        const double x1 = frame.PlotX(atX(corners[corner].first + boxWidth));
        const double y0 = frame.PlotY(atY(corners[corner].second));
        const double y1 = frame.PlotY(atY(corners[corner].second + boxHeight));
        const auto inside = [&](double x, double y) {
            return x >= std::min(x0, x1) && x <= std::max(x0, x1) && y >= std::min(y0, y1) &&
                   y <= std::max(y0, y1);
        };
        for (const SeriesToDraw& one : drawn) {
            for (const SamplePoint& point : one.points) {
                covered[corner] += inside(point.x, point.y) ? 1 : 0;
            }
            if (!one.values.empty() && one.segments > 0) {
                const double dx = (frame.right - frame.left) / one.segments;
                for (std::size_t i = 0; i < one.values.size(); ++i) {
                    covered[corner] +=
                        inside(frame.left + dx * static_cast<double>(i), one.values[i]) ? 1 : 0;
                }
            }
        }
    }
    const std::size_t best = static_cast<std::size_t>(
        std::min_element(covered.begin(), covered.end()) - covered.begin());
    const double boxLeft = corners[best].first;
    const double boxTop = corners[best].second;

    // A white box with a grey edge, drawn line by line.
    plotArea.SetAutoRedraw(true);
    plotArea.SetDrawWidth(1);
    plotArea.SetDrawStyle(DrawStyle::Solid);
    plotArea.SetForeColor(Rgb(255, 255, 255));
    // Half a pixel apart at 96 dots per inch, so that no row is left out.
    constexpr double FillStep = 7.0;
    for (double y = boxTop; y <= boxTop + boxHeight; y += FillStep) {
        plotArea.Line(atX(boxLeft), atY(y), atX(boxLeft + boxWidth), atY(y));
    }
    plotArea.SetForeColor(Rgb(160, 160, 160));
    plotArea.Line(atX(boxLeft), atY(boxTop), atX(boxLeft + boxWidth), atY(boxTop));
    plotArea.LineTo(atX(boxLeft + boxWidth), atY(boxTop + boxHeight));
    plotArea.LineTo(atX(boxLeft), atY(boxTop + boxHeight));
    plotArea.LineTo(atX(boxLeft), atY(boxTop));

    double y = boxTop + pad;
    for (const Series& series : list) {
        if (y + line > boxTop + boxHeight) {
            break;
        }
        const Colour colour = series.visible ? series.colour : Rgb(190, 190, 190);
        plotArea.SetForeColor(colour);
        const double middle = y + line / 2.0;
        if (series.style != SeriesStyle::Points) {
            plotArea.SetDrawWidth(2);
            plotArea.Line(atX(boxLeft + pad), atY(middle), atX(boxLeft + pad + sample),
                          atY(middle));
        }
        if (series.style != SeriesStyle::Line) {
            plotArea.SetDrawWidth(4);
            plotArea.PSet(atX(boxLeft + pad + sample / 2.0), atY(middle));
        }
        plotArea.SetDrawWidth(1);
        plotArea.SetForeColor(series.visible ? Rgb(0, 0, 0) : colour);
        plotArea.PrintText(atX(boxLeft + 2.0 * pad + sample), atY(y), series.name, points);
        y += line;
    }
}

}  // namespace kurvix
