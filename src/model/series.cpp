/*
 * Turns the built-in settings or a list of series into the flat records a plot draws, and finds
 * the y range such records cover. A sampled series is evaluated at even steps along the x axis
 * and, if it is evaluated in bulk, searched for poles, which become breaks in its line. Stored
 * points are passed on as they are, with an index when their x never goes down. The records hold
 * spans and pointers, so the state, table, list or SeriesValues behind them must outlive their
 * use.
 */
#include "model/series.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kurvix {

std::vector<SeriesToDraw> BuiltinSeries(const PlotState& state, CurveTable& curves, double xMin,
                                        double xMax, Count stepCount) {
    std::vector<SeriesToDraw> series;
    for (std::size_t set = 1; set <= 2; ++set) {
        const SampleSet& samples = set == 1 ? state.Samples1 : state.Samples2;
        const auto count =
            static_cast<std::size_t>(std::clamp<int>(state.SampleCount[set], 0, MaxSamples));
        SeriesToDraw points;
        points.colour = state.CurveColor[set];
        points.style = SeriesStyle::Points;
        // Index 0 is never used.
        points.points = std::span<const SamplePoint>(samples).subspan(1, count);
        series.push_back(points);
    }
    for (int curve = 1; curve <= 3; ++curve) {
        if (!state.CurveVisible[static_cast<std::size_t>(curve)]) {
            continue;
        }
        SeriesToDraw line;
        line.colour = state.CurveColor[static_cast<std::size_t>(curve)];
        line.style = SeriesStyle::Line;
        // The span shows the table's own column, which is computed afresh once this curve is asked
        // for at another range or step count.
        line.values = curves.Values(curve, xMin, xMax, stepCount);
        line.segments = curve == 1 ? stepCount : stepCount - 1;
        series.push_back(line);
    }
    return series;
}

// The points count only on the first call for each scale; later calls return the index already
// made without comparing them. Changed points therefore need a new StoredIndex, which SetPoints
// provides.
const ExtremaIndex& StoredIndex::For(const PointColumns& points, bool logY) {
    std::unique_ptr<ExtremaIndex>& index = logY ? log_ : linear_;
    if (!index) {
        index = std::make_unique<ExtremaIndex>(points, logY);
    }
    return *index;
}

// A scale that `before` never indexed stays empty here, and For builds it in full if it is ever
// asked for.
std::shared_ptr<StoredIndex> StoredIndex::Grown(const StoredIndex& before,
                                                const PointColumns& points) {
    auto grown = std::make_shared<StoredIndex>();
    if (before.linear_) {
        grown->linear_ = std::make_unique<ExtremaIndex>(*before.linear_, points);
    }
    if (before.log_) {
        grown->log_ = std::make_unique<ExtremaIndex>(*before.log_, points);
    }
    return grown;
}

bool Extends(const PointColumns& points, const PointColumns& before) {
    // Columns only grow where they are, or are copied whole as they grow.
    const bool same = (points.y.data() == before.y.data() && points.x.data() == before.x.data()) ||
                      (points.lineage != nullptr && points.lineage == before.lineage);
    // If only one side had an x column, row numbers would stand in for x on the other, and no x
    // could be relied on to match. With fewer rows, the earlier index would cover rows that are
    // gone.
    return same && points.x.empty() == before.x.empty() && points.Size() >= before.Size();
}

void SetPoints(Series& series, PointColumns points, const Series* before) {
    if (before == nullptr || !Extends(points, before->points)) {
        series.sorted = SortedByX(points);
        series.index = series.sorted ? std::make_shared<StoredIndex>() : nullptr;
    } else {
        // Appended rows cannot mend an earlier step down in x, so an unsorted start settles it
        // without a scan. Otherwise only the rows from the old size on are checked.
        series.sorted = before->sorted && SortedByX(points, before->points.Size());
        series.index = !series.sorted             ? nullptr
                       : before->index != nullptr ? StoredIndex::Grown(*before->index, points)
                                                  : std::make_shared<StoredIndex>();
    }
    // Replaced last, so `before` may be this same series: its old points and index have been read
    // by now.
    series.points = std::move(points);
}

std::vector<SeriesToDraw> SeriesValues::Resolve(const SeriesList& list, double xMin, double xMax,
                                                Count stepCount, AxisScales scales) {
    std::vector<SeriesToDraw> series;
    // One slot for each entry, hidden ones included, so slot k belongs to list[k] and its storage
    // can be reused by the next call.
    values_.resize(list.size());
    const double dx = stepCount >= 1 ? (xMax - xMin) / static_cast<double>(stepCount) : 0.0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Series& one = list[k];
        if (!one.visible) {
            continue;
        }
        SeriesToDraw drawn;
        drawn.colour = one.colour;
        drawn.style = one.style;
        if (one.Sampled()) {
            std::vector<double>& values = values_[k];
            values.resize(stepCount >= 1 ? static_cast<std::size_t>(stepCount) + 1 : 0);
            if (one.bulk) {
                steps_.resize(values.size());
                for (std::size_t i = 0; i < steps_.size(); ++i) {
                    // The first step takes xMin itself, since adding a zero would turn -0 into +0.
                    const double u = i == 0 ? xMin : xMin + dx * static_cast<double>(i);
                    // Steps are even on the axis, so on a log axis the function gets powers of
                    // ten: from 0 to 2 in 4 steps, x is 1, 3.16, 10, 31.6 and 100.
                    steps_[i] = scales.logX ? std::pow(10.0, u) : u;
                }
                one.bulk(steps_, values);
                breaks_.resize(list.size());
                // Poles are sought before any logarithm is taken, because a value of 0 or less
                // would become NaN and hide a change of sign.
                breaks_[k] = FindPoles(one.bulk, steps_, values);
                drawn.breaks = breaks_[k];
                if (scales.logY) {
                    for (double& value : values) {
                        value = OnAxis(value, true);
                    }
                }
            } else {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    values[i] = one.function(i == 0 ? xMin : xMin + dx * static_cast<double>(i));
                }
            }
            drawn.values = values;
            // With a stepCount of 0, a series that ends one step short would otherwise get -1
            // segments.
            drawn.segments = std::max(0, stepCount - (one.endsOneStepShort ? 1 : 0));
        } else if (one.Stored()) {
            drawn.columns = one.points;
            drawn.logX = scales.logX;
            drawn.logY = scales.logY;
            if (one.sorted && one.index) {
                drawn.extrema = &one.index->For(one.points, scales.logY);
            }
        }
        // A visible series with neither a function nor points still gets an empty record, so the
        // records match the visible entries in number and order.
        series.push_back(drawn);
    }
    return series;
}

namespace {

// Whether the function has a pole between a and b: halving toward the side where
// it changes most, its values pass a million times the ends' magnitude.
bool PoleBetween(const std::function<void(std::span<const double>, std::span<double>)>& bulk,
                 double a, double fa, double b, double fb) {
    constexpr double Growth = 1e6;
    // The floor keeps the threshold above zero when the function is 0 at both ends.
    const double ends = std::max({std::abs(fa), std::abs(fb), 1e-300});
    const double change = std::abs(fb - fa);
    // For 1/x from -0.1 to 0.2 the ends' magnitude is 10 and the midpoints give 20, -40, 80 and so
    // on, passing 1e7 at the twentieth. For y = x from 0 to 1 the change halves each time and
    // falls below a thousandth after ten halvings.
    for (int halving = 0; halving < 80; ++halving) {
        // Shrinking with the interval: continuous there.
        if (std::abs(fb - fa) < 1e-3 * change) {
            return false;
        }
        const double m = a + (b - a) / 2.0;
        // No double lies between a and b any more. A bounded jump ends here, because its change
        // never shrinks, and it is not taken for a pole.
        if (!(m > a && m < b)) {
            break;
        }
        double fm = 0.0;
        bulk(std::span<const double>(&m, 1), std::span<double>(&fm, 1));
        if (!std::isfinite(fm) || std::abs(fm) > Growth * ends) {
            return true;
        }
        // Keeps the half with the larger change, the left one on a tie, since that is where a pole
        // would be.
        if (std::abs(fm - fa) >= std::abs(fb - fm)) {
            b = m;
            fb = fm;
        } else {
            a = m;
            fa = fm;
        }
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> FindPoles(
    const std::function<void(std::span<const double>, std::span<double>)>& bulk,
    std::span<const double> xs, std::span<const double> ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<std::uint8_t> breaks(n > 0 ? n - 1 : 0, 0);
    // A missing neighbour or a gap counts as no change. At the ends of the data a step is thus
    // more easily called steep, which costs only an extra search.
    const auto change = [&](std::size_t i) {
        return i + 1 < n && std::isfinite(ys[i]) && std::isfinite(ys[i + 1])
                   ? std::abs(ys[i + 1] - ys[i])
                   : 0.0;
    };
    bool any = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!std::isfinite(ys[i]) || !std::isfinite(ys[i + 1])) {
            continue;
        }
        // Only where a pole may be: a change of sign, a step much steeper than
        // its neighbours, or both samples above their outer neighbours.
        const double before = i > 0 ? change(i - 1) : 0.0;
        const double after = change(i + 1);
        const bool sign = (ys[i] < 0.0) != (ys[i + 1] < 0.0);
        const bool steep = change(i) > 2.0 * std::max(before, after);
        // Catches poles with the same sign on both sides. 1/x² at -1.5, -0.5, 0.5 and 1.5 gives
        // 0.44, 4, 4 and 0.44: the middle step has no change of sign or height, yet both its
        // samples top their outer neighbours.
        const bool peak = i > 0 && i + 2 < n && std::abs(ys[i]) > std::abs(ys[i - 1]) &&
                          std::abs(ys[i + 1]) > std::abs(ys[i + 2]);
        // The cheap tests come first because PoleBetween may call the function up to 80 times for
        // one step.
        if ((sign || steep || peak) && PoleBetween(bulk, xs[i], ys[i], xs[i + 1], ys[i + 1])) {
            breaks[i] = 1;
            any = true;
        }
    }
    if (!any) {
        breaks.clear();
    }
    return breaks;
}

std::optional<std::pair<double, double>> SeriesRange(std::span<const SeriesToDraw> series,
                                                     double xMin, double xMax) {
    double lo = INFINITY;
    double hi = -INFINITY;
    const auto take = [&](double y) {
        if (std::isfinite(y)) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    };
    // The ends may come in either order, as in a view whose x runs backwards.
    const double left = std::min(xMin, xMax);
    const double right = std::max(xMin, xMax);
    for (const SeriesToDraw& one : series) {
        if (!one.values.empty()) {
            // One value more than there are segments: a curve with 5 values and 3 segments counts
            // its first 4, leaving out the one that is not drawn.
            const std::size_t drawn = std::min(
                one.values.size(), static_cast<std::size_t>(std::max(one.segments, 0)) + 1);
            // The samples beside a pole are left out: they would stretch y
            // toward its infinity.
            const auto besidePole = [&](std::size_t i) {
                // A break at i spoils both ends of that segment, so samples i and i + 1 are
                // dropped.
                return !one.breaks.empty() && ((i < one.breaks.size() && one.breaks[i] != 0) ||
                                               (i > 0 && one.breaks[i - 1] != 0));
            };
            for (std::size_t i = 0; i < drawn; ++i) {
                if (!besidePole(i)) {
                    take(one.values[i]);
                }
            }
        }
        for (const SamplePoint& point : one.points) {
            if (point.x >= left && point.x <= right) {
                take(point.y);
            }
        }
        const PointColumns& columns = one.columns;
        std::optional<std::size_t> from;
        std::optional<std::size_t> to;
        if (one.extrema != nullptr) {
            from = FirstRowFrom(columns, one.logX, left, one.extrema);
            // Extremes stops before its second row, so this looks for the first x beyond `right`;
            // rows lying exactly on the edge stay in.
            to = FirstRowFrom(columns, one.logX, std::nextafter(right, INFINITY), one.extrema);
        }
        if (from && to) {
            // Sorted: the rows in the range, and their extremes from the index.
            if (const auto extremes = one.extrema->Extremes(*from, *to)) {
                // The index returns plain values. The logarithm never reverses order, so
                // converting the two extremes gives the extremes on the axis.
                take(OnAxis(extremes->first, one.logY));
                take(OnAxis(extremes->second, one.logY));
            }
        } else {
            // Unsorted points, and sorted ones whose x cannot be searched, are checked row by row.
            for (std::size_t row = 0; row < columns.Size(); ++row) {
                const SamplePoint point = columns.OnAxes(row, one.logX, one.logY);
                if (point.x >= left && point.x <= right) {
                    take(point.y);
                }
            }
        }
    }
    // If nothing finite was taken, lo is still +infinity and hi -infinity. A single value leaves
    // them equal and is returned as a range of zero height.
    if (!(lo <= hi)) {
        return std::nullopt;
    }
    return std::make_pair(lo, hi);
}

}  // namespace kurvix
