#pragma once

#include "model/curve_table.h"
#include "model/plot_state.h"

namespace kurvix {

// Whatever can take user coordinates: the left, top, right and bottom edges become
// x1, y1, x2, y2.
class ScaleTarget {
public:
    virtual void Scale(double x1, double y1, double x2, double y2) = 0;

protected:
    ~ScaleTarget() = default;
};

struct YRange {
    double bottom = 0.0;
    double top = 0.0;
};

// The y range the plot uses: the fixed one when YMin or YMax is non-zero, otherwise
// the extremes of Curve1(xMin) and the interior steps 1 .. stepCount - 1 of every
// visible curve, read from the table. A range of zero height is widened by 1 on each
// side. stepCount must be at least 1.
YRange FindYRange(const PlotState& state, CurveTable& curves, double xMin, double xMax,
                  Count stepCount);

// Gives the target the corners (xMin, top) - (xMax, bottom) of FindYRange.
// Does nothing when stepCount < 1 and returns false then.
bool ScaleToCurves(const PlotState& state, CurveTable& curves, ScaleTarget& target, double xMin,
                   double xMax, Count stepCount);

}  // namespace kurvix
