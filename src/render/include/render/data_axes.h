#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/series.h"
#include "render/plot_context.h"

namespace kurvix {

// Where the ticks of a plot of the user's data fall along one axis, and what
// the labels say: a major tick at each label, minor ticks between.
struct AxisTick {
    double value = 0.0;
    std::string label;
};
struct AxisTicks {
    std::vector<AxisTick> major;
    std::vector<double> minor;
};

// The least distance between labels, in twips: 60 pixels at 96 dots per inch,
// so that they stand 60 to 150 pixels apart, about 80 on the whole.
inline constexpr double MinimumSpacing = 900.0;

// Numbers from lo to hi over `length` twips: steps of 1, 2 or 5 times a power of
// ten, at least MinimumSpacing apart and wider where the labels need it; each
// label with the decimals the step needs, or in exponent form past ten
// characters.
AxisTicks NumberTicks(const WindowText& form, double lo, double hi, double length);

// Times (seconds since 1970, UTC) from lo to hi over `length` twips, on calendar
// steps: years, months, days, hours, minutes, seconds, milliseconds; as far
// apart as the labels need.
AxisTicks TimeTicks(const WindowText& form, double lo, double hi, double length);

// A log axis from 10^lo to 10^hi over `length` twips, the ticks at the values'
// logarithms: on the decades, labelled as plain numbers from 0.001 to 1000 and
// as 10ⁿ past them, minor ticks at 2 to 9 times each; every second or fifth
// decade where they would crowd. Within a decade or so, the 1-2-5 ticks of the
// values themselves.
AxisTicks LogTicks(const WindowText& form, double lo, double hi, double length);

// The ticks of the context's view across and up.
AxisTicks XTicks(const PlotContext& context);
AxisTicks YTicks(const PlotContext& context);

// The legend: each series' name beside a sample of its line or dot, in the
// plot area's corner that the drawn series cover least; hidden series greyed.
void DrawLegend(PlotContext& context, std::span<const SeriesToDraw> drawn);

}  // namespace kurvix
