#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/colour.h"
#include "model/curve_table.h"
#include "model/plot_state.h"
#include "model/stored_points.h"

namespace kurvix {

// How a series is drawn: its points as dots DrawWidth 4 wide, a polyline through
// them one pixel wide, or both (the line first).
enum class SeriesStyle { Points, Line, Both };

// The indexes a sorted series' drawing uses, one for each scale of y, each made
// when first asked for and shared by the copies of the series.
class StoredIndex {
public:
    const ExtremaIndex& For(const PointColumns& points, bool logY);
    // The indexes of points that begin with those `before` was made for: each
    // one `before` has made is grown from where the points grew.
    static std::shared_ptr<StoredIndex> Grown(const StoredIndex& before,
                                              const PointColumns& points);

private:
    std::unique_ptr<ExtremaIndex> linear_;
    std::unique_ptr<ExtremaIndex> log_;
};

// One thing the plot shows: a name, a colour, a style, whether it is shown, and
// where its values come from, which is one of two kinds:
// - sampled per pixel column of the view: y of x, worked out at every x step of
//   the plot (the built-in curves; a user's function of x);
// - stored points, drawn where they lie (the built-in samples; a user's data).
struct Series {
    std::string name;
    Colour colour{};
    SeriesStyle style = SeriesStyle::Line;
    bool visible = true;

    // Sampled: y of x. A user's function runs to the view's right end; a series
    // that stops one step short (the built-in curves 2 and 3) says so.
    std::function<double(double)> function;
    bool endsOneStepShort = false;
    // Sampled in bulk: y at every x of the array (a user's function). No segment
    // of its line crosses a pole.
    std::function<void(std::span<const double>, std::span<double>)> bulk;

    // Stored points, when there is no function.
    PointColumns points;
    // Whether x never goes down, so that a line through the points is drawn from
    // what each pixel column holds; with the index built for it when first drawn.
    bool sorted = false;
    std::shared_ptr<StoredIndex> index;

    bool Sampled() const { return static_cast<bool>(function) || static_cast<bool>(bulk); }
    bool Stored() const { return !points.Empty(); }
};

// Stored points as a series: sorted or not, with their index to come. With the
// series `before`, when the points begin with its points (the same columns grown
// at their end, as a followed file grows), what holds for its rows is not worked
// out again.
void SetPoints(Series& series, PointColumns points, const Series* before = nullptr);
// Whether `points` begin with `before`'s: they are the same columns, as long or
// longer.
bool Extends(const PointColumns& points, const PointColumns& before);

using SeriesList = std::vector<Series>;

// A series as a plot draws it at one range and step count: its colour and style,
// and either its values at the steps x = xMin + dx * i (i = 0 .. steps) with the
// number of segments through them, or its points.
struct SeriesToDraw {
    Colour colour{};
    SeriesStyle style = SeriesStyle::Line;
    std::span<const double> values;
    int segments = 0;
    // For values: a non-zero at i where no segment joins i to i + 1 (a pole lies
    // between); empty when every one is joined.
    std::span<const std::uint8_t> breaks;
    std::span<const SamplePoint> points;
    // Stored points as columns, on the axes `scales` gives; for a sorted series
    // with the index of its values.
    PointColumns columns;
    const ExtremaIndex* extrema = nullptr;
    bool logX = false;
    bool logY = false;
};

// The built-in content, in the order it is drawn: sample set 1, sample set 2 (the
// points of SampleCount each), then every visible curve, curve 1 to xMax and
// curves 2 and 3 one step short of it, its values from the table.
std::vector<SeriesToDraw> BuiltinSeries(const PlotState& state, CurveTable& curves, double xMin,
                                        double xMax, Count stepCount);

// Which axes are logarithmic. On such an axis the plot works in the logarithm
// (base 10) of the values: the view, the steps and the points are logarithms,
// and a value of 0 or less has none, so it is a gap.
struct AxisScales {
    bool logX = false;
    bool logY = false;
    bool Linear() const { return !logX && !logY; }
};

// The list as a plot draws it: its visible series in order, the sampled ones
// worked out at the plot's steps. It keeps their values for the spans it hands
// out, until the next Resolve.
class SeriesValues {
public:
    // xMin and xMax as the axis has them: their logarithms on a log x axis.
    std::vector<SeriesToDraw> Resolve(const SeriesList& list, double xMin, double xMax,
                                      Count stepCount, AxisScales scales = {});

private:
    std::vector<std::vector<double>> values_;
    std::vector<std::vector<std::uint8_t>> breaks_;
    std::vector<double> steps_;
};

// Where a function sampled at xs (ys its values) has a pole between two
// neighbouring samples: its values grow without bound when the interval is
// halved toward the steeper side. A steep but bounded rise is no pole.
std::vector<std::uint8_t> FindPoles(
    const std::function<void(std::span<const double>, std::span<double>)>& bulk,
    std::span<const double> xs, std::span<const double> ys);

// The range of y the visible series of a list take over x from xMin to xMax: a
// sampled series at every step it draws, stored points that lie in the x range.
// Nothing when no value is finite.
std::optional<std::pair<double, double>> SeriesRange(std::span<const SeriesToDraw> series,
                                                     double xMin, double xMax);

}  // namespace kurvix
