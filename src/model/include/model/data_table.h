#pragma once

#include <string>

#include "model/plot_state.h"

namespace kurvix {

// The plotted data as a table of text: a header row, then one row per x step.
//
// Columns, in this order: "x" and one column per visible curve ("Curve1", ...)
// with the values the plot draws at each step (curve 1 at the steps 0 to
// stepCount, the others at 0 to stepCount - 1, an empty cell after that); then
// "Samples1 x", "Samples1 y", "Samples2 x", "Samples2 y" with the sample points
// that are drawn. With stepCount < 1 (nothing plotted) only the sample columns.
//
// Numbers are written with '.' as the decimal point, whatever the locale, in the
// fewest digits that read back as the same double; rows end in "\n".
std::string DataTable(const PlotState& state, Count stepCount, char separator);
// The same over the x range of a view, from xMin to xMax.
std::string DataTable(const PlotState& state, Count stepCount, char separator, double xMin,
                      double xMax);

}  // namespace kurvix
