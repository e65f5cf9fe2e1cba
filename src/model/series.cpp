#include "model/series.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
        line.values = curves.Values(curve, xMin, xMax, stepCount);
        line.segments = curve == 1 ? stepCount : stepCount - 1;
        series.push_back(line);
    }
    return series;
}

std::vector<SeriesToDraw> SeriesValues::Resolve(const SeriesList& list, double xMin, double xMax,
                                                Count stepCount) {
    std::vector<SeriesToDraw> series;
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
            for (std::size_t i = 0; i < values.size(); ++i) {
                values[i] = one.function(i == 0 ? xMin : xMin + dx * static_cast<double>(i));
            }
            drawn.values = values;
            drawn.segments = std::max(0, stepCount - (one.endsOneStepShort ? 1 : 0));
        } else if (one.points) {
            drawn.points = *one.points;
        }
        series.push_back(drawn);
    }
    return series;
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
    const double left = std::min(xMin, xMax);
    const double right = std::max(xMin, xMax);
    for (const SeriesToDraw& one : series) {
        if (!one.values.empty()) {
            const std::size_t drawn = std::min(
                one.values.size(), static_cast<std::size_t>(std::max(one.segments, 0)) + 1);
            for (std::size_t i = 0; i < drawn; ++i) {
                take(one.values[i]);
            }
        }
        for (const SamplePoint& point : one.points) {
            if (point.x >= left && point.x <= right) {
                take(point.y);
            }
        }
    }
    if (!(lo <= hi)) {
        return std::nullopt;
    }
    return std::make_pair(lo, hi);
}

}  // namespace kurvix
