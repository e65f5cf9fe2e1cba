/*
 * Keeps the sampled values of curves 1 to 3 and computes a curve anew only when its range or step
 * count changes. The returned span points into the table, so a later call for the same curve with
 * other arguments overwrites or moves what it shows.
 */
#include "model/curve_table.h"

#include <bit>
#include <cstddef>

#include "model/curves.h"

namespace kurvix {

std::span<const double> CurveTable::Values(int curve, double xMin, double xMax, Count stepCount) {
    if (curve < 1 || curve > 3 || stepCount < 1) {
        return {};
    }
    Column& column = columns_[static_cast<std::size_t>(curve)];
    // Comparing bits lets a NaN bound match itself, which == would not.
    if (column.stepCount != stepCount || column.xMinBits != std::bit_cast<std::uint64_t>(xMin) ||
        column.xMaxBits != std::bit_cast<std::uint64_t>(xMax)) {
        Fill(column, curve, xMin, xMax, stepCount);
    }
    return column.values;
}

void CurveTable::Fill(Column& column, int curve, double xMin, double xMax, Count stepCount) {
    const auto count = static_cast<std::size_t>(stepCount) + 1;
    // Grows only: a narrower plot reuses the memory of a wider one.
    column.values.resize(count);
    column.values[0] = CurveValue(curve, xMin);
    const double dx = (xMax - xMin) / static_cast<double>(stepCount);
    for (std::size_t i = 1; i < count; ++i) {
        // Multiplying rather than adding dx repeatedly keeps rounding errors from piling up.
        column.values[i] = CurveValue(curve, xMin + dx * static_cast<double>(i));
    }
    evaluations_ += count;
    column.stepCount = stepCount;
    column.xMinBits = std::bit_cast<std::uint64_t>(xMin);
    column.xMaxBits = std::bit_cast<std::uint64_t>(xMax);
}

}  // namespace kurvix
