#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/plot_state.h"

namespace kurvix {

// The curves' values at the x steps of one plot, computed once and shared by the
// y-range scaling and the plotting. For curve k and i = 0 .. stepCount the value is
// CurveValue(k, x) at x = xMin + dx * i with dx = (xMax - xMin) / stepCount (at
// i = 0, xMin itself), bit for bit what the curve function returns there.
//
// A curve's column is computed the first time it is asked for at a range and
// column count and kept until either changes, so plotting again at the same size
// evaluates no curve at all.
class CurveTable {
public:
    // Curve k's stepCount + 1 values for this range (k = 1, 2, 3); nothing for any
    // other k or a stepCount below 1.
    std::span<const double> Values(int curve, double xMin, double xMax, Count stepCount);

    // Curve values computed over the table's life.
    std::uint64_t Evaluations() const { return evaluations_; }

private:
    struct Column {
        // Compared bit for bit: -0 and +0 give different values at i = 0.
        std::uint64_t xMinBits = 0;
        std::uint64_t xMaxBits = 0;
        Count stepCount = 0;  // 0: nothing computed yet
        std::vector<double> values;
    };
    void Fill(Column& column, int curve, double xMin, double xMax, Count stepCount);

    // Indexed by curve number; index 0 is never used.
    std::array<Column, 4> columns_{};
    std::uint64_t evaluations_ = 0;
};

}  // namespace kurvix
