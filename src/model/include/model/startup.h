#pragma once

#include "model/plot_state.h"
#include "model/random_source.h"

namespace kurvix {

// Assigns every default of the plot settings, then generates the sample sets.
void StartUp(PlotState& state, RandomSource& random);

// Fills Samples1 and Samples2 with noisy points of curves 1 and 2: for each of the
// SampleCount[1] points, four draws in the order x1, noise1, x2, noise2.
void GenerateSamples(PlotState& state, RandomSource& random);

}  // namespace kurvix
