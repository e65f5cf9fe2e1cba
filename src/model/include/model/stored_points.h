#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/plot_state.h"

namespace kurvix {

// A value where an axis has it: its logarithm (base 10) on a log axis, where a
// value of 0 or less has none (NaN); itself on a linear one.
double OnAxis(double value, bool log);

// Stored points as two columns: y, and x or, where there is no x column, the
// row number from 1. The columns belong to `owner` (a table), which they keep.
struct PointColumns {
    std::shared_ptr<const void> owner;
    std::span<const double> x;
    std::span<const double> y;
    // Columns of one lineage begin with the same rows, wherever they are held
    // (a table copied as it grew); none when not known.
    std::shared_ptr<const void> lineage;

    std::size_t Size() const { return y.size(); }
    bool Empty() const { return y.empty(); }
    double X(std::size_t i) const { return x.empty() ? static_cast<double>(i + 1) : x[i]; }
    SamplePoint At(std::size_t i) const { return {X(i), y[i]}; }
    // A point where the axes have it: its logarithms on log axes.
    SamplePoint OnAxes(std::size_t i, bool logX, bool logY) const {
        return {OnAxis(X(i), logX), OnAxis(y[i], logY)};
    }
};

// Points made into columns, for points that are not a table's (a test's, a
// small series').
PointColumns ColumnsOf(std::vector<SamplePoint> points);

// The extremes of a sorted series' values over any range of rows in O(log N),
// and the rows where its line breaks. Built over the values as an axis takes
// them: on a log y axis a value of 0 or less has none, and is a break like a gap.
class ExtremaIndex {
public:
    ExtremaIndex(const PointColumns& points, bool logY);
    // The index of points that begin with `before`'s: a series grown at its end
    // is indexed again from where it grew, not from its start.
    ExtremaIndex(const ExtremaIndex& before, const PointColumns& points);

    // The least and greatest y of rows first to last - 1 that have a point, as
    // the columns hold them (not their logarithms); nothing when none has.
    std::optional<std::pair<double, double>> Extremes(std::size_t first, std::size_t last) const;
    // The rows with no point: x or y not finite, or no value on the axis.
    std::span<const std::size_t> Breaks() const { return breaks_; }
    // Every Spacing-th row's x (a neighbour's for a row without one; NaN when
    // none near has one): a search among them first touches few of the rows.
    static constexpr std::size_t Spacing = 256;
    std::span<const double> Samples() const { return samples_; }

    // The row of first to last - 1 whose point on the axes is nearest (px, py)
    // within `best`, distances measured as hypot(dx * scaleX, dy * scaleY); best
    // becomes its distance. Blocks of rows whose values all lie farther in y are
    // passed over.
    std::optional<std::size_t> Nearest(std::size_t first, std::size_t last, bool logX, double px,
                                       double py, double scaleX, double scaleY, double& best) const;

private:
    // Rows a block of the lowest level holds, and blocks a block above holds.
    static constexpr std::size_t Fan = 32;
    // A block's extremes side by side: one cache line gives both.
    struct Extent {
        double low = std::numeric_limits<double>::quiet_NaN();
        double high = std::numeric_limits<double>::quiet_NaN();
    };
    using Level = std::vector<Extent>;
    void Gather(std::size_t level, std::size_t first, std::size_t last, double& low,
                double& high) const;

    double Value(std::size_t row) const;
    // Makes the index of rows `from` on, the levels, breaks and samples holding
    // those of the rows before.
    void Build(std::size_t from);

    PointColumns points_;
    bool logY_ = false;
    // levels_[k] holds a block's extremes for blocks of Fan^(k+1) rows.
    std::vector<Level> levels_;
    std::vector<std::size_t> breaks_;
    std::vector<double> samples_;
};

// Whether x never goes down from one row with a finite x to the next, from row
// `from` on, the rows before it known to be sorted.
bool SortedByX(const PointColumns& points, std::size_t from = 0);

// The pixel column an x of the axis (its logarithm on a log axis) is drawn in.
using ColumnOf = std::function<std::int64_t(double)>;

// The points a line through a sorted series needs to be drawn at these pixel
// columns as every segment of it would be (M4: Jugel et al., VLDB 2014): in each
// column from `first` to `last`, the first, lowest, highest and last point of
// each stretch without a break, a point with no value for each break, and the
// points just outside. Points are where the axes have them (logarithms on a log
// axis). Nothing when the x column does not let itself be searched (a long run
// of rows without x); the caller then draws every point.
std::optional<std::vector<SamplePoint>> ThinnedLine(const PointColumns& points,
                                                    const ExtremaIndex& extrema, bool logX,
                                                    bool logY, const ColumnOf& column,
                                                    std::int64_t first, std::int64_t last);

// The first row whose x on the axis is at least `u`, for a sorted series, found
// among the index's samples first when there is one; nothing when the x column
// cannot be searched.
std::optional<std::size_t> FirstRowFrom(const PointColumns& points, bool logX, double u,
                                        const ExtremaIndex* index = nullptr);

}  // namespace kurvix
