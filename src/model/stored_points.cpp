#include "model/stored_points.h"

#include "model/parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kurvix {

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// The rows a search looks at on either side of a row without x (a blank line) for
// one that has it.
constexpr std::size_t Reach = 64;

// A row's x for a search: its own, or a neighbour's when it has none; nothing
// when none near has one.
template <typename XOf>
std::optional<double> SearchX(std::size_t row, std::size_t rows, XOf x) {
    for (std::size_t d = 0; d <= Reach; ++d) {
        if (row >= d && std::isfinite(x(row - d))) {
            return x(row - d);
        }
        if (d > 0 && row + d < rows && std::isfinite(x(row + d))) {
            return x(row + d);
        }
    }
    return std::nullopt;
}

// The first row of first .. rows - 1 where below(x) is false, for an x that
// only grows; rows when there is none.
template <typename XOf, typename Below>
std::optional<std::size_t> PartitionRow(std::size_t first, std::size_t rows, XOf x, Below below) {
    std::size_t low = first;
    std::size_t high = rows;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::optional<double> at = SearchX(middle, rows, x);
        if (!at) {
            return std::nullopt;
        }
        if (below(*at)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// PartitionRow, among the index's samples first: then within Spacing rows. A
// sample with no x leaves the search to PartitionRow alone.
template <typename XOf, typename Below>
std::optional<std::size_t> PartitionSampled(const ExtremaIndex* index, bool logX, std::size_t first,
                                            std::size_t rows, XOf x, Below below) {
    if (index == nullptr || first >= rows) {
        return PartitionRow(first, rows, x, below);
    }
    constexpr std::size_t Spacing = ExtremaIndex::Spacing;
    const std::span<const double> samples = index->Samples();
    // Samples at rows first .. rows - 1.
    std::size_t low = (first + Spacing - 1) / Spacing;
    const std::size_t end = std::min(samples.size(), (rows + Spacing - 1) / Spacing);
    const std::size_t start = low;
    std::size_t high = end;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const double sample = samples[middle];
        if (std::isnan(sample)) {
            return PartitionRow(first, rows, x, below);
        }
        if (below(OnAxis(sample, logX))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // The answer lies after the last sample below, and at or before the first not.
    const std::size_t from = low > start ? (low - 1) * Spacing + 1 : first;
    const std::size_t to = low < end ? std::min(rows, low * Spacing + 1) : rows;
    return PartitionRow(std::max(from, first), to, x, below);
}

// The first row with a place on the x axis: on a log axis the rows of x 0 or
// less come first, and have none. Nothing when x cannot be searched.
std::optional<std::size_t> FirstOnAxis(const PointColumns& points, bool logX) {
    if (!logX) {
        return 0;
    }
    return PartitionRow(
        0, points.Size(), [&](std::size_t row) { return points.X(row); },
        [](double x) { return x <= 0.0; });
}

}  // namespace

double OnAxis(double value, bool log) {
    if (!log) {
        return value;
    }
    return value > 0.0 ? std::log10(value) : NoValue;
}

PointColumns ColumnsOf(std::vector<SamplePoint> points) {
    auto columns = std::make_shared<std::vector<double>>();
    columns->resize(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        (*columns)[i] = points[i].x;
        (*columns)[points.size() + i] = points[i].y;
    }
    PointColumns made;
    made.x = std::span<const double>(*columns).first(points.size());
    made.y = std::span<const double>(*columns).subspan(points.size());
    made.owner = std::move(columns);
    return made;
}

double ExtremaIndex::Value(std::size_t row) const {
    const double y = points_.y[row];
    const bool has = std::isfinite(points_.X(row)) && std::isfinite(y) && (!logY_ || y > 0.0);
    return has ? y : NoValue;
}

ExtremaIndex::ExtremaIndex(const PointColumns& points, bool logY) : points_(points), logY_(logY) {
    Build(0);
}

ExtremaIndex::ExtremaIndex(const ExtremaIndex& before, const PointColumns& points)
    : points_(points), logY_(before.logY_), breaks_(before.breaks_) {
    // Copied into room for the grown index, which is not to move again.
    std::size_t blocks = points.Size();
    for (const Level& level : before.levels_) {
        blocks = (blocks + Fan - 1) / Fan;
        levels_.emplace_back();
        levels_.back().reserve(std::max(blocks, level.size()));
        levels_.back().assign(level.begin(), level.end());
    }
    samples_.reserve((points.Size() + Spacing - 1) / Spacing);
    samples_.assign(before.samples_.begin(), before.samples_.end());
    Build(std::min(before.points_.Size(), points.Size()));
}

void ExtremaIndex::Build(std::size_t from) {
    const std::size_t rows = points_.Size();
    // The blocks from the one holding row `from` on are made again, at every level.
    std::size_t changed = std::min(from / Fan, (rows + Fan - 1) / Fan);
    std::size_t blocks = (rows + Fan - 1) / Fan;
    if (levels_.empty()) {
        levels_.emplace_back();
    }
    levels_[0].resize(blocks, Extent{});
    Level& bottom = levels_[0];
    InPieces(blocks - changed, [&](std::size_t /*piece*/, std::size_t first, std::size_t last) {
        for (std::size_t b = changed + first; b < changed + last; ++b) {
            double low = INFINITY;
            double high = -INFINITY;
            for (std::size_t row = b * Fan; row < std::min(rows, (b + 1) * Fan); ++row) {
                const double value = Value(row);
                // NaN compares false: a row without a value is passed over.
                low = value < low ? value : low;
                high = value > high ? value : high;
            }
            bottom[b] = low <= high ? Extent{low, high} : Extent{};
        }
    });
    std::size_t level = 0;
    while (blocks > 1) {
        const std::size_t above = (blocks + Fan - 1) / Fan;
        changed /= Fan;
        if (levels_.size() == level + 1) {
            levels_.emplace_back();
        }
        const Level& below = levels_[level];
        Level& up = levels_[level + 1];
        up.resize(above, Extent{});
        for (std::size_t b = changed; b < above; ++b) {
            double low = INFINITY;
            double high = -INFINITY;
            for (std::size_t k = b * Fan; k < std::min(blocks, (b + 1) * Fan); ++k) {
                low = below[k].low < low ? below[k].low : low;
                high = below[k].high > high ? below[k].high : high;
            }
            up[b] = low <= high ? Extent{low, high} : Extent{};
        }
        ++level;
        blocks = above;
    }
    levels_.resize(level + 1);

    breaks_.erase(std::lower_bound(breaks_.begin(), breaks_.end(), from), breaks_.end());
    const std::size_t added = rows - std::min(from, rows);
    std::vector<std::vector<std::size_t>> breaks(PiecesFor(added));
    InPieces(added, [&](std::size_t piece, std::size_t first, std::size_t last) {
        std::vector<std::size_t> found;
        for (std::size_t row = from + first; row < from + last; ++row) {
            if (std::isnan(Value(row))) {
                found.push_back(row);
            }
        }
        breaks[piece] = std::move(found);
    });
    for (const std::vector<std::size_t>& some : breaks) {
        breaks_.insert(breaks_.end(), some.begin(), some.end());
    }

    // A sample's x may come from a neighbour up to Reach rows on: those near
    // `from` are looked for again.
    const std::size_t sampled = from > Reach ? (from - Reach) / Spacing : 0;
    samples_.resize((rows + Spacing - 1) / Spacing);
    for (std::size_t k = std::min(sampled, samples_.size()); k < samples_.size(); ++k) {
        samples_[k] = SearchX(k * Spacing, rows, [&](std::size_t row) {
                          return points_.X(row);
                      }).value_or(NoValue);
    }
}

void ExtremaIndex::Gather(std::size_t level, std::size_t first, std::size_t last, double& low,
                          double& high) const {
    const Level& blocks = levels_[level];
    const auto take = [&](std::size_t b) {
        low = blocks[b].low < low ? blocks[b].low : low;
        high = blocks[b].high > high ? blocks[b].high : high;
    };
    while (first < last && first % Fan != 0) {
        take(first++);
    }
    while (last > first && last % Fan != 0) {
        take(--last);
    }
    if (first >= last) {
        return;
    }
    if (level + 1 == levels_.size()) {
        for (std::size_t b = first; b < last; ++b) {
            take(b);
        }
        return;
    }
    Gather(level + 1, first / Fan, last / Fan, low, high);
}

std::optional<std::pair<double, double>> ExtremaIndex::Extremes(std::size_t first,
                                                                std::size_t last) const {
    last = std::min(last, points_.Size());
    double low = INFINITY;
    double high = -INFINITY;
    const auto take = [&](std::size_t row) {
        const double value = Value(row);
        low = value < low ? value : low;
        high = value > high ? value : high;
    };
    while (first < last && first % Fan != 0) {
        take(first++);
    }
    while (last > first && last % Fan != 0) {
        take(--last);
    }
    if (first < last) {
        Gather(0, first / Fan, last / Fan, low, high);
    }
    if (!(low <= high)) {
        return std::nullopt;
    }
    return std::make_pair(low, high);
}

std::optional<std::size_t> FirstRowFrom(const PointColumns& points, bool logX, double u,
                                        const ExtremaIndex* index) {
    const std::optional<std::size_t> first = FirstOnAxis(points, logX);
    if (!first) {
        return std::nullopt;
    }
    return PartitionSampled(
        index, logX, *first, points.Size(),
        [&](std::size_t row) { return OnAxis(points.X(row), logX); },
        [u](double x) { return x < u; });
}

std::optional<std::vector<SamplePoint>> ThinnedLine(const PointColumns& points,
                                                    const ExtremaIndex& extrema, bool logX,
                                                    bool logY, const ColumnOf& column,
                                                    std::int64_t first, std::int64_t last) {
    const std::size_t rows = points.Size();
    const auto axisX = [&](std::size_t row) { return OnAxis(points.X(row), logX); };
    const auto columnAt = [&](std::size_t row) -> std::optional<std::int64_t> {
        const std::optional<double> x = SearchX(row, rows, axisX);
        return x ? std::optional<std::int64_t>(column(*x)) : std::nullopt;
    };
    const auto point = [&](std::size_t row) { return points.OnAxes(row, logX, logY); };
    const SamplePoint none{NoValue, NoValue};

    // The first row in the columns: the rows with no place on a log axis, then
    // the columns left of `first`, lie before it.
    const std::optional<std::size_t> onAxis = FirstOnAxis(points, logX);
    if (!onAxis) {
        return std::nullopt;
    }
    const std::size_t start = *onAxis;
    const std::optional<std::size_t> entry = PartitionSampled(
        &extrema, logX, start, rows, axisX, [&](double x) { return column(x) < first; });
    if (!entry) {
        return std::nullopt;
    }
    std::vector<SamplePoint> thinned;
    std::size_t row = *entry;
    if (row > start) {
        thinned.push_back(point(row - 1));
    }
    const std::span<const std::size_t> breaks = extrema.Breaks();
    // The rows the last column held.
    std::size_t held = 0;
    while (row < rows) {
        const std::optional<std::int64_t> here = columnAt(row);
        if (!here) {
            return std::nullopt;
        }
        if (*here > last) {
            thinned.push_back(point(row));
            break;
        }
        // The column's rows: up to the first row past it. Columns hold about as
        // many rows as the one before, so the rows there are looked at first;
        // else it is found among the samples, then the rows between two of them.
        std::optional<std::size_t> past;
        constexpr std::size_t Near = 4;
        const std::size_t guess = row + std::max<std::size_t>(held, 1);
        if (held > 0 && guess + Near < rows && guess > row + Near) {
            for (std::size_t at = guess - Near; at <= guess + Near; ++at) {
                const std::optional<std::int64_t> before = columnAt(at - 1);
                const std::optional<std::int64_t> after = columnAt(at);
                if (before && after && *before <= *here && *after > *here) {
                    past = at;
                    break;
                }
            }
        }
        if (!past) {
            past = PartitionSampled(&extrema, logX, row + 1, rows, axisX,
                                    [&](double x) { return column(x) <= *here; });
        }
        if (!past) {
            return std::nullopt;
        }
        const std::size_t end = std::min(*past, rows);
        held = end - row;
        // Each stretch between breaks: its first, lowest, highest and last point;
        // its x stays the first's, in the same column.
        auto gap = std::lower_bound(breaks.begin(), breaks.end(), row);
        std::size_t from = row;
        while (from < end) {
            if (gap != breaks.end() && *gap == from) {
                thinned.push_back(none);
                ++gap;
                ++from;
                continue;
            }
            const std::size_t to = gap != breaks.end() && *gap < end ? *gap : end;
            thinned.push_back(point(from));
            if (to - from > 2) {
                const std::optional<std::pair<double, double>> extremes =
                    extrema.Extremes(from, to);
                const double x = axisX(from);
                thinned.push_back({x, OnAxis(extremes->first, logY)});
                thinned.push_back({x, OnAxis(extremes->second, logY)});
            }
            if (to - from > 1) {
                thinned.push_back(point(to - 1));
            }
            from = to;
        }
        row = end;
    }
    return thinned;
}

std::optional<std::size_t> ExtremaIndex::Nearest(std::size_t first, std::size_t last, bool logX,
                                                 double px, double py, double scaleX, double scaleY,
                                                 double& best) const {
    last = std::min(last, points_.Size());
    std::optional<std::size_t> found;
    const Level& blocks = levels_.front();
    for (std::size_t row = first; row < last;) {
        const std::size_t block = row / Fan;
        const std::size_t blockEnd = std::min(last, (block + 1) * Fan);
        // The block's values on the axis: none nearer in y than this.
        const double low = OnAxis(blocks[block].low, logY_);
        const double high = OnAxis(blocks[block].high, logY_);
        const double dy = std::max({0.0, low - py, py - high}) * scaleY;
        if (!(dy <= best)) {
            row = blockEnd;
            continue;
        }
        for (; row < blockEnd; ++row) {
            const SamplePoint point = points_.OnAxes(row, logX, logY_);
            const double distance = std::hypot((point.x - px) * scaleX, (point.y - py) * scaleY);
            if (distance <= best) {
                best = distance;
                found = row;
            }
        }
    }
    return found;
}

bool SortedByX(const PointColumns& points, std::size_t from) {
    if (points.x.empty()) {
        return true;
    }
    from = std::min(from, points.x.size());
    // The last finite x before `from`, which the rest must not go below.
    double last = -INFINITY;
    for (std::size_t row = from; row-- > 0;) {
        if (std::isfinite(points.x[row])) {
            last = points.x[row];
            break;
        }
    }
    const std::span<const double> rest = points.x.subspan(from);
    // Each piece sorted, with its first and last finite x, for the joins.
    struct Run {
        bool sorted = true;
        double first = NoValue;
        double last = NoValue;
    };
    std::vector<Run> runs(PiecesFor(rest.size()));
    InPieces(rest.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        // Gathered here and stored once: pieces side by side in memory would
        // fight over their cache lines.
        Run run;
        double previous = -INFINITY;
        for (std::size_t row = first; row < end; ++row) {
            const double x = rest[row];
            if (std::isfinite(x)) {
                if (x < previous) {
                    run.sorted = false;
                    break;
                }
                run.first = std::isnan(run.first) ? x : run.first;
                previous = x;
            }
        }
        run.last = std::isinf(previous) ? NoValue : previous;
        runs[piece] = run;
    });
    for (const Run& run : runs) {
        if (!run.sorted || run.first < last) {
            return false;
        }
        last = std::isnan(run.last) ? last : run.last;
    }
    return true;
}

}  // namespace kurvix
