/*
 * Works out where an axis gets its ticks and what they say, and draws the legend. XTicks and
 * YTicks choose between plain numbers, times and logarithms from the plot's look; each kind starts
 * at the smallest round step that keeps ticks far enough apart, and numbers and times go on to
 * longer steps while the labels, measured in the window's font, are too wide. The tick functions
 * draw nothing and return positions in the view's own coordinates, which on a logarithmic axis are
 * powers of ten. DrawLegend paints straight onto the plot area and reports where its rows went.
 */
#include "render/data_axes.h"

#include "render/titles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/calendar.h"

namespace kurvix {

namespace {

// In seconds, the unit of values on a time axis.
constexpr double Minute = 60.0;
constexpr double Hour = 3600.0;
constexpr double Day = 86400.0;
// Labels longer than this take exponent form.
constexpr std::size_t LongestFixed = 10;

// The multiples k of a step from `first` to `last` (whole numbers, fewer than a
// thousand apart): counted, so that a k past 2^53, where k + 1 == k, still ends.
template <typename Visit>
void ForEachMultiple(double first, double last, Visit visit) {
    const auto count = static_cast<int>(last - first);
    // With no multiple in the range, `last` is one below `first`, the count is -1 and nothing is
    // visited.
    for (int n = 0; n <= count; ++n) {
        visit(first + n);
    }
}

// The number with `decimals` decimals, in the window's number format.
std::string Fixed(const WindowText& form, double value, int decimals) {
    // Two decimals give the pattern "0.00"; none gives "0", without a decimal mark.
    return form.Format(value, decimals > 0
                                  ? "0." + std::string(static_cast<std::size_t>(decimals), '0')
                                  : std::string("0"));
}

// `digits` is the number of decimals in the mantissa before its trailing zeros go. Zero is taken
// out first, as it would read "0e+00".
std::string Exponent(const WindowText& form, double value, int digits) {
    if (value == 0.0) {
        return "0";
    }
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, std::clamp(digits, 0, 15));
    std::string text(buffer.data(), written.ptr);
    // No trailing zeros in the mantissa: "5e+11", not "5.0e+11".
    const std::size_t e = text.find('e');
    // The scan starts at the 'e', so the exponent's own zeros stay. "5.0e+11" has its 'e' at 3;
    // the zero and then the point go, `end` is 1, and "5e+11" is left.
    std::size_t end = e;
    while (end > 0 && text[end - 1] == '0') {
        --end;
    }
    if (end > 0 && text[end - 1] == '.') {
        --end;
    }
    text.erase(end, e - end);
    // The locale's decimal mark, as in fixed labels.
    const std::string half = form.Format(0.5, "0.0");
    // to_chars writes a point whatever the locale. If 0.5 comes out as "0,5", then "1.5e+11"
    // becomes "1,5e+11"; a mark of more than one byte fails the size test and the point stays.
    if (half.size() == 3 && half[1] != '.') {
        std::replace(text.begin(), text.end(), '.', half[1]);
    }
    return text;
}

// Divides each major step into `parts`. A step of 5 in five parts over 0 to 10 gives 0, 1, 2 and
// so on to 10, so the places of the major ticks are among the minor ones.
void AddMinor(AxisTicks& ticks, double lo, double hi, double step, int parts) {
    const double minor = step / parts;
    const double first = std::ceil(lo / minor);
    const double last = std::floor(hi / minor);
    // Written as a negation so that NaN, which fails every comparison, also ends here, before the
    // count is turned into an int.
    if (!(last - first < 1000.0)) {
        return;
    }
    ForEachMultiple(first, last, [&](double k) { ticks.minor.push_back(k * minor); });
}

// One of the two is zero, and which one tells whether ticks fall at even distances or on the
// calendar.
struct TimeStep {
    double seconds;  // 0 for calendar months and years
    int months;      // months, or 12 x years
};

// The step, not the value, decides how much a label tells: the year for steps of whole years, year
// and month for shorter calendar steps, the date for days, and the time of day below that. With a
// step of six hours, midnight shows its date and the next tick "06:00".
std::string TimeLabel(double value, const TimeStep& step) {
    const CivilTime time = CivilFromSeconds(value);
    std::array<char, 64> buffer{};
    if (step.months >= 12) {
        std::snprintf(buffer.data(), buffer.size(), "%lld", static_cast<long long>(time.year));
    } else if (step.months > 0) {
        std::snprintf(buffer.data(), buffer.size(), "%lld-%02d", static_cast<long long>(time.year),
                      time.month);
    } else if (step.seconds >= Day) {
        return IsoText(value, 0, true);
    } else if (step.seconds >= Minute && time.hour == 0 && time.minute == 0) {
        // Midnight names its day, so that a view within a day tells which.
        return IsoText(value, 0, true);
    } else if (step.seconds >= Minute) {
        // "2024-03-15 14:30:00": the time of day.
        return IsoText(value, 0).substr(11, 5);
    } else {
        // As many decimals as the step needs, at most three: 0.005 grows to 0.05, 0.5 and 5, which
        // makes three. Comparing with 0.999 and not 1 keeps a rounding error in the products from
        // adding one.
        int decimals = 0;
        for (double s = step.seconds; s < 0.999 && decimals < 3; s *= 10.0) {
            ++decimals;
        }
        const std::string text = IsoText(value, decimals);
        // Skips the ten characters of the date and the space after it.
        return text.substr(11);
    }
    return buffer.data();
}

}  // namespace

namespace {

// Whether labels this far apart (twips) leave room between them.
bool Fit(const WindowText& form, const AxisTicks& ticks, double spacing) {
    // The widest label and a gap of two zeros have to fit between neighbouring ticks. YTicks comes
    // this way too, so the width of labels, not their height, also spaces a vertical axis. An
    // empty list is measured as the gap alone.
    double widest = 0.0;
    for (const AxisTick& tick : ticks.major) {
        widest = std::max(widest, static_cast<double>(form.TextWidth(tick.label)));
    }
    return widest + static_cast<double>(form.TextWidth("00")) <= spacing;
}

// The smallest of the steps 1, 2 and 5 times a power of ten that is at least
// `least`, and the ones after it.
double NextNumberStep(double least) {
    // For a `least` of 37 the power is 10; 10 and 20 are too small and 50 is returned. `least`
    // must be above zero for the logarithm. The tiny allowance keeps a `least` that rounding left
    // just above 20 from jumping to 50.
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= least * (1.0 - 1e-12)) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

// Ticks at the multiples of `step` within the range, the same number of decimals on each. The list
// is empty if there would be a thousand or more.
AxisTicks NumberTicksAt(const WindowText& form, double lo, double hi, double step) {
    AxisTicks ticks;
    const double first = std::ceil(lo / step);
    const double last = std::floor(hi / step);
    if (!(last - first < 1000.0)) {
        return ticks;
    }
    double largest = 0.0;
    ForEachMultiple(first, last,
                    [&](double k) { largest = std::max(largest, std::abs(k * step)); });
    // The power of ten of the step's first digit: -2 for 0.05, hence two decimals, and 1 for 50,
    // hence none. The small addition keeps a logarithm that comes back just under a whole number
    // from being taken one too low.
    const int stepPower = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    const int decimals = std::max(0, -stepPower);
    bool fixed = decimals <= 9;
    ForEachMultiple(first, last, [&](double k) {
        ticks.major.push_back({k * step, Fixed(form, k * step, decimals)});
        // One label that is too long turns all of them to exponent form, so that an axis does not
        // mix the two.
        fixed = fixed && ticks.major.back().label.size() <= LongestFixed;
    });
    if (!fixed) {
        // Enough mantissa digits to tell neighbours apart. With a largest value of 2e10 and a step
        // of 5e9 the powers are 10 and 9, so one decimal: "1.5e+10", then "2e+10" once its zero is
        // dropped.
        const int digits =
            largest > 0.0 ? static_cast<int>(std::floor(std::log10(largest))) - stepPower : 0;
        for (AxisTick& tick : ticks.major) {
            tick.label = Exponent(form, tick.value, digits);
        }
    }
    // A step that begins with 2 is cut in four, so 2 gives halves; 1 and 5 are cut in five, giving
    // 0.2 and 1. The bounds lie well away from 2 because the division may not be exact.
    const double mantissa = step / std::pow(10.0, stepPower);
    AddMinor(ticks, lo, hi, step, mantissa > 1.5 && mantissa < 3.5 ? 4 : 5);
    return ticks;
}

// Steps for times: fixed lengths of seconds, then calendar months (a year is 12).
constexpr std::array<TimeStep, 41> TimeSteps{{
    {0.001, 0},       {0.002, 0},      {0.005, 0},      {0.01, 0},        {0.02, 0},
    {0.05, 0},        {0.1, 0},        {0.2, 0},        {0.5, 0},         {1, 0},
    {2, 0},           {5, 0},          {10, 0},         {15, 0},          {30, 0},
    {Minute, 0},      {2 * Minute, 0}, {5 * Minute, 0}, {10 * Minute, 0}, {15 * Minute, 0},
    {30 * Minute, 0}, {Hour, 0},       {2 * Hour, 0},   {3 * Hour, 0},    {6 * Hour, 0},
    {12 * Hour, 0},   {Day, 0},        {2 * Day, 0},    {7 * Day, 0},     {0, 1},
    {0, 2},           {0, 3},          {0, 6},          {0, 12},          {0, 24},
    {0, 60},          {0, 120},        {0, 240},        {0, 600},         {0, 1200},
    {0, 6000},
}};

// The mean month of the Gregorian calendar, a twelfth of 365.2425 days. It serves to compare steps
// and estimate their spacing; the ticks themselves are placed by the calendar.
constexpr double MonthLength = 30.436875 * Day;

double Length(const TimeStep& step) {
    return step.seconds > 0.0 ? step.seconds : step.months * MonthLength;
}

// Ticks for one step, fixed or calendar, within the range. Calendar steps are walked month by
// month count, since months and years differ in length and no multiple of seconds would hit their
// first days.
AxisTicks TimeTicksAt(double lo, double hi, const TimeStep& step) {
    AxisTicks ticks;
    if (step.seconds > 0.0) {
        // Multiples of the step from 1970: midnights for days.
        const double first = std::ceil(lo / step.seconds);
        // Counting from 1970-01-01 puts the ticks of the seven-day step on Thursdays.
        const double last = std::floor(hi / step.seconds);
        if (!(last - first < 1000.0)) {
            return ticks;
        }
        ForEachMultiple(first, last, [&](double k) {
            ticks.major.push_back({k * step.seconds, TimeLabel(k * step.seconds, step)});
        });
        return ticks;
    }
    const CivilTime start = CivilFromSeconds(lo);
    std::int64_t index = start.year * 12 + (start.month - 1);
    const std::int64_t months = step.months;
    // Months are numbered from year 0 and rounded up to a multiple of the step, so that ticks stay
    // put as the view moves. March 2024 is 24290; with a step of 6 that leaves 2 over, and 24294
    // is July 2024.
    index = (index / months + (index % months > 0 ? 1 : 0)) * months;
    // The guard bounds the list as the thousand limit does for fixed steps.
    for (int guard = 0; guard < 1000; ++guard, index += months) {
        CivilTime at;
        at.year = index / 12;
        at.month = static_cast<int>(index % 12) + 1;
        const double value = SecondsFromCivil(at);
        if (value > hi) {
            break;
        }
        // The first month may have begun before `lo`: a view from mid-March with a step of one
        // month starts its count at March.
        if (value >= lo) {
            ticks.major.push_back({value, TimeLabel(value, step)});
        }
    }
    return ticks;
}

}  // namespace

AxisTicks NumberTicks(const WindowText& form, double lo, double hi, double length) {
    // The negated comparisons turn NaN away as well as an empty or reversed range and an axis
    // without length.
    if (!(hi > lo) || !std::isfinite(hi - lo) || !(length > 0.0)) {
        return {};
    }
    // At least about 60 pixels apart, more where the labels need it.
    double step = NextNumberStep((hi - lo) * MinimumSpacing / length);
    for (int tries = 0; tries < 8; ++tries) {
        AxisTicks ticks = NumberTicksAt(form, lo, hi, step);
        // Neighbours are length * step / (hi - lo) apart: a step of 2 in a range of 10 over 9000
        // twips gives 1800. The eighth try is returned even if its labels do not fit, so a cramped
        // axis still has ticks.
        if (Fit(form, ticks, length * step / (hi - lo)) || tries == 7) {
            return ticks;
        }
        // Half as much again always lands on the next step of the series: 1 asks for 1.5 and gets
        // 2, 2 gets 5, and 5 gets 10.
        step = NextNumberStep(step * 1.5);
    }
    return {};
}

// Goes through TimeSteps from the shortest and returns the first step that is long enough and
// whose labels fit. The table must therefore stay in rising order of length.
AxisTicks TimeTicks(const WindowText& form, double lo, double hi, double length) {
    if (!(hi > lo) || !std::isfinite(hi - lo) || !(length > 0.0)) {
        return {};
    }
    const double least = (hi - lo) * MinimumSpacing / length;
    AxisTicks widest;
    for (const TimeStep& step : TimeSteps) {
        // Dismissed before any tick is built, as a short step over a long range would give a great
        // many.
        if (Length(step) < least) {
            continue;
        }
        AxisTicks ticks = TimeTicksAt(lo, hi, step);
        if (Fit(form, ticks, length * Length(step) / (hi - lo))) {
            return ticks;
        }
        widest = std::move(ticks);
    }
    // Spans of more than 500 years: years on steps of 1-2-5.
    for (double years = 1000.0; years < 1e9; years *= 10.0) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            // Reached as well when a step of the table was long enough but its labels were too
            // wide. The cap keeps the count of months within an int; labels are not measured here.
            const TimeStep step{0.0, static_cast<int>(std::min(12.0 * years * factor, 2e9))};
            if (Length(step) >= least) {
                return TimeTicksAt(lo, hi, step);
            }
        }
    }
    return widest;
}

namespace {

// 10ⁿ with the exponent in superscript digits.
std::string PowerLabel(int exponent) {
    // A table, since the superscripts for 1, 2 and 3 do not follow the others in Unicode. An
    // exponent of -12 gives "10⁻¹²".
    static const char* const Digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                         "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string label = "10";
    if (exponent < 0) {
        label += "\u207B";
    }
    for (const char digit : std::to_string(std::abs(exponent))) {
        label += Digits[digit - '0'];
    }
    return label;
}

}  // namespace

// `lo` and `hi` are powers of ten, so 0 to 3 shows 1 to 1000, and the ticks returned are powers
// too. With two or more whole powers in view the decades are labelled, otherwise the plain values
// between them.
AxisTicks LogTicks(const WindowText& form, double lo, double hi, double length) {
    AxisTicks ticks;
    if (!(hi > lo) || !std::isfinite(hi - lo) || !(length > 0.0)) {
        return ticks;
    }
    const double first = std::ceil(lo);
    const double last = std::floor(hi);
    // A view from 0.3 to 1.6, about 2 to 40, holds the single whole power 1 and gets ticks at
    // values such as 10 and 20.
    if (last - first < 1.0) {
        // Less than two decades shown: the values' own 1-2-5 ticks, where they lie.
        // The powers a hair wider: 10^log10(8) may come back as 7.999999999999999.
        AxisTicks linear = NumberTicks(form, std::pow(10.0, lo) * (1.0 - 1e-12),
                                       std::pow(10.0, hi) * (1.0 + 1e-12), length);
        for (AxisTick& tick : linear.major) {
            // A very low `lo` makes 10^lo underflow to 0, and a tick there has no logarithm.
            if (tick.value > 0.0) {
                ticks.major.push_back({std::log10(tick.value), tick.label});
            }
        }
        return ticks;
    }
    if (!(last - first < 2000.0)) {
        return ticks;
    }
    // Every decade, or every second, fifth, tenth... so that labels stay apart.
    const double perDecade = length / (hi - lo);
    double every = 1.0;
    // Goes 1, 2, 5, 10 and on until labelled decades are far enough apart. The steps stay whole,
    // so each label is a whole power of ten.
    while (every * perDecade < MinimumSpacing && every < 1000.0) {
        every = NextNumberStep(every * 1.5);
    }
    ForEachMultiple(std::ceil(lo / every), std::floor(hi / every), [&](double k) {
        const int exponent = static_cast<int>(k * every);
        std::string label = PowerLabel(exponent);
        // From 0.001 to 1000 the value is written out: an exponent of -2 asks for two decimals and
        // gives "0.01". Beyond that the power is shown.
        if (exponent >= -3 && exponent <= 3) {
            label = Fixed(form, std::pow(10.0, exponent), std::max(-exponent, 0));
        }
        ticks.major.push_back({k * every, label});
    });
    // The marks at 2 to 9 times a power belong between neighbouring decades, so they are left out
    // when some decades have no label.
    if (every == 1.0) {
        // Begins with the decade that `lo` lies in, whose later marks may be in view: from 0.5 on,
        // the marks for 2 and 3 fall short and 4 to 9 are kept.
        ForEachMultiple(std::floor(lo), last, [&](double decade) {
            for (int factor = 2; factor <= 9; ++factor) {
                const double at = decade + std::log10(static_cast<double>(factor));
                if (at >= lo && at <= hi) {
                    ticks.minor.push_back(at);
                }
            }
        });
    }
    return ticks;
}

// Logarithms win over times if the look asks for both. Without a look the axis shows plain
// numbers.
AxisTicks XTicks(const PlotContext& context) {
    const ViewFrame& frame = context.frame;
    const double length = static_cast<double>(context.plotArea.Width());
    if (context.look != nullptr && context.look->scales.logX) {
        return LogTicks(context.form, frame.left, frame.right, length);
    }
    if (context.look != nullptr && context.look->timeX) {
        return TimeTicks(context.form, frame.left, frame.right, length);
    }
    return NumberTicks(context.form, frame.left, frame.right, length);
}

// Times are not considered here: a vertical axis is logarithmic or plain.
AxisTicks YTicks(const PlotContext& context) {
    if (context.look != nullptr && context.look->scales.logY) {
        return LogTicks(context.form, context.frame.bottom, context.frame.top,
                        static_cast<double>(context.plotArea.Height()));
    }
    return NumberTicks(context.form, context.frame.bottom, context.frame.top,
                       static_cast<double>(context.plotArea.Height()));
}

// Measures the entries, picks a corner, draws the box and its rows, and last stores where they
// are. The stored place is emptied first, so that a legend no longer drawn leaves none behind.
// `drawn` is read as holding the visible series in the order of the list.
void DrawLegend(PlotContext& context, std::span<const SeriesToDraw> drawn) {
    if (context.legend != nullptr) {
        *context.legend = LegendPlace{};
    }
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
    // Each entry's text: a sampled series with no finite value in the view says so.
    std::vector<std::string> names;
    std::size_t shown = 0;
    for (const Series& series : list) {
        bool empty = false;
        // `shown` moves on for visible series alone, since a hidden one has no counterpart in
        // `drawn`. A series that has only sample points has no values and is not marked.
        if (series.visible && shown < drawn.size()) {
            const SeriesToDraw& one = drawn[shown++];
            empty = !one.values.empty() &&
                    std::none_of(one.values.begin(), one.values.end(),
                                 [](double value) { return std::isfinite(value); });
        }
        names.push_back(series.name + (empty ? " (no value here)" : ""));
    }
    double widest = 0.0;
    for (const std::string& name : names) {
        widest = std::max(widest, static_cast<double>(form.TextWidth(name)) * scale);
    }
    const double areaWidth = static_cast<double>(plotArea.Width());
    const double areaHeight = static_cast<double>(plotArea.Height());
    // Across lie a pad, the line sample, a pad, the name and a pad: a name of 1000 twips makes
    // 1570. The box may take at most 60% of the area's width.
    const double boxWidth = std::min(sample + 3.0 * pad + widest, areaWidth * 0.6);
    const double boxHeight =
        std::min(2.0 * pad + line * static_cast<double>(list.size()), areaHeight * 0.8);
    // A name longer than the box has room for is cut short: ink outside the
    // box's white would be drawn over itself at every "Plotta", darker each time.
    const double room = boxWidth - sample - 3.0 * pad;
    for (std::string& name : names) {
        if (static_cast<double>(form.TextWidth(name)) * scale > room) {
            // `room` is in the legend's size while ShortenedText measures in the window's, hence
            // the division. A very narrow area can make it negative, which counts as none.
            name = ShortenedText(form, name, std::max(room, 0.0) / scale);
        }
    }
    // Twips from the area's top-left corner to its coordinates.
    const double left = static_cast<double>(plotArea.ScaleLeft());
    const double top = static_cast<double>(plotArea.ScaleTop());
    // Coordinate units per twip. A negative scale height makes this factor negative as well, so
    // atY still goes down the area as its twips grow.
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
        // The box is turned into the plot's coordinates, where the points are, and not the other
        // way round. Either edge may be the larger there, so `inside` sorts them.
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
                // Curve values lie at even steps from the left edge: with 100 segments over 0 to
                // 10, value 25 is at x = 2.5. NaN fails the comparisons in `inside` and does not
                // count.
                const double dx = (frame.right - frame.left) / one.segments;
                for (std::size_t i = 0; i < one.values.size(); ++i) {
                    covered[corner] +=
                        inside(frame.left + dx * static_cast<double>(i), one.values[i]) ? 1 : 0;
                }
            }
        }
    }
    // min_element returns the first of equal counts, which is what gives the order of the corners
    // its meaning.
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
    // The edge comes after the fill, which would otherwise paint over it. Each LineTo goes on from
    // the end of the line before.
    plotArea.SetForeColor(Rgb(160, 160, 160));
    plotArea.Line(atX(boxLeft), atY(boxTop), atX(boxLeft + boxWidth), atY(boxTop));
    plotArea.LineTo(atX(boxLeft + boxWidth), atY(boxTop + boxHeight));
    plotArea.LineTo(atX(boxLeft), atY(boxTop + boxHeight));
    plotArea.LineTo(atX(boxLeft), atY(boxTop));

    LegendPlace place;
    place.shown = true;
    place.left = atX(boxLeft);
    place.right = atX(boxLeft + boxWidth);
    place.top = atY(boxTop);
    place.bottom = atY(boxTop + boxHeight);
    double y = boxTop + pad;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Series& series = list[k];
        // A row that would not fit whole ends the list. With 20 series, rows of 200 twips and a
        // box held to 3200, 15 are drawn.
        if (y + line > boxTop + boxHeight) {
            break;
        }
        // Row k belongs to series k, hidden ones included, so a position can be traced back to its
        // series; there may be fewer rows than series.
        place.rows.emplace_back(atY(y), atY(y + line));
        const Colour colour = series.visible ? series.colour : Rgb(190, 190, 190);
        plotArea.SetForeColor(colour);
        const double middle = y + line / 2.0;
        // A style that is neither Points nor Line passes both tests and shows a line with a dot on
        // it.
        if (series.style != SeriesStyle::Points) {
            plotArea.SetDrawWidth(2);
            plotArea.Line(atX(boxLeft + pad), atY(middle), atX(boxLeft + pad + sample),
                          atY(middle));
        }
        if (series.style != SeriesStyle::Line) {
            plotArea.SetDrawWidth(4);
            plotArea.PSet(atX(boxLeft + pad + sample / 2.0), atY(middle));
        }
        // Back to one after the thick sample, so that later drawing does not inherit its width.
        plotArea.SetDrawWidth(1);
        plotArea.SetForeColor(series.visible ? Rgb(0, 0, 0) : colour);
        plotArea.PrintText(atX(boxLeft + 2.0 * pad + sample), atY(y), names[k], points);
        y += line;
    }
    if (context.legend != nullptr) {
        *context.legend = std::move(place);
    }
}

}  // namespace kurvix
